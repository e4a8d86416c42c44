#pragma once

#include <QPixmap>

#include <QByteArray>
#include <QImage>
#include <QThreadPool>

#include "views/common/basescalewgt.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace kx_app::models { class CKXSdkManagerRef; }

namespace kx_app::views {

// Second factor by a picture code that the server supplies.
class CLoginTwoFactorGraphicAuthenticationForm : public CBaseScaleWgt
{
    Q_OBJECT
public:
    // engine: the engine adapter as its maker holds it.
    explicit CLoginTwoFactorGraphicAuthenticationForm(const models::CKXSdkManagerRef &engine, QWidget *parent = nullptr);
    ~CLoginTwoFactorGraphicAuthenticationForm() override;

    // Empties the entry and fetches a new picture.
    void refreshVerifyCode();
    void updateScale(double scale);
    void onScreenChanged() override {}

    QLabel *pictureLabel() const { return m_pLblGraphicCode; }
    QLineEdit *codeEdit() const { return m_pEditVerificationCode; }
    QPushButton *okButton() const { return m_pBtnOk; }
    QPushButton *changeButton() const { return m_pBtnChangeOneGraphicCode; }
    bool isFetching() const { return m_bFetching; }

    static const unsigned kBufferSize = 3145728;
    // A picture code is kept at most this large (it is shown in a small label).
    static constexpr int kMaxCodeSide = 1024;

signals:
    void sigBeginLoginWithTwoFactorAuthCode();
    void sigBeginGetGraphicCode();
    void sigEndGetGraphicCode();

public slots:
    void slotOnGetVerificationCode();

private slots:
    void slotOnBtnOkClicked();
    void slotOnTextChanged();
    void slotOnLanguageChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void fitCodePicture();
    void retranslateUi();
    void showPicture(int request, const QImage &picture);

    const models::CKXSdkManagerRef &m_engine;
    QLabel *m_pLblAccountSecurityTip = nullptr;
    QLabel *m_pLblGraphicCode = nullptr;
    QPushButton *m_pBtnChangeOneGraphicCode = nullptr;
    QLineEdit *m_pEditVerificationCode = nullptr;
    QPushButton *m_pBtnOk = nullptr;
    // The engine's picture call waits on the server: it runs here, never on
    // the GUI thread. Only the newest request's picture is shown.
    QThreadPool m_fetchPool;
    int m_request = 0;
    // The last picture as fetched, drawn again at the label's size.
    QPixmap m_codePicture;
    bool m_bFetching = false;
};

} // namespace kx_app::views
