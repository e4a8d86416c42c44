#pragma once

#include "engine/kxsdkmanager.h"
#include "views/common/basescaledlg.h"
#include "views/common/widgetscalehelper.h"

class QPushButton;
class QWebChannel;
class QWebEngineView;
class CWebPageEngineCustomization;

namespace kx_app::models { class CLoginManager; }

namespace kx_app::views {

class CWebJsContextWechat;

// The small modal dialog that shows the server's WeChat authorisation page. The
// page takes no input; when the authorisation is done elsewhere the page calls
// authInfo, and the dialog hands the text to the sign-in model and closes.
class CWebWechatWrapperForm : public CBaseScaleDlg
{
    Q_OBJECT
public:
    // login: the sign-in model whose server is asked and that gets the result;
    // engine: the adapter that gives the authorisation address, as the maker holds it.
    CWebWechatWrapperForm(models::CLoginManager *login, const models::CKXSdkManagerRef &engine,
                          QWidget *parent = nullptr);
    ~CWebWechatWrapperForm() override;

    // The engine's authorisation address for the server of a deployment type.
    static QString getWechatAuthUrl(const models::CKXSdkManagerRef &engine, int serviceType);

    QWebEngineView *webView() const { return m_pWebView; }
    CWebPageEngineCustomization *webPage() const { return m_pPage; }
    CWebJsContextWechat *jsContext() const { return m_pJsContext; }
    QPushButton *cancelButton() const { return m_pBtCancel; }
    // The address the dialog loaded (empty when the engine gave none).
    QString authUrl() const { return m_qstrAuthUrl; }

public slots:
    void on_pBtCancel_clicked();
    void slot_loadFinished();
    void slot_authInfo(QString qstr);
    void onScreenChanged() override;

protected:
    void showEvent(QShowEvent *event) override;

private:
    QWebEngineView *m_pWebView = nullptr;
    CWebPageEngineCustomization *m_pPage = nullptr;
    QWebChannel *m_pChannel = nullptr;
    CWebJsContextWechat *m_pJsContext = nullptr;
    QPushButton *m_pBtCancel = nullptr;
    QString m_qstrAuthUrl;
    CWidgetScaleHelper m_scaleHelper;
    // The sign-in model, handed in by whoever makes the dialog.
    models::CLoginManager *m_pLogin = nullptr;
    const models::CKXSdkManagerRef &m_engine;
};

} // namespace kx_app::views
