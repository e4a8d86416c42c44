#pragma once

#include "views/common/basescaledlg.h"
#include "views/common/widgetscalehelper.h"
#include "views/web/webpageform.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kx_app::views {

// One server page under its own title bar with maximise, restore and close: the
// common design of the in-call grouping, invitation and attendee dialogs. The
// page's life (update, refresh, release) is driven by the toolbar that owns it.
class CConfWebDlgBase : public CBaseScaleDlg
{
    Q_OBJECT
public:
    struct Design
    {
        const char *className;   // object name and translation context
        const char *titleText;   // untranslated title
        int pageType;            // web page type of the hosted form
        int width;
        int height;
        bool titleFollowsPage;
        bool logsPageOperations;
    };

    CConfWebDlgBase(const Design &design, const CWebPageModels &models, QWidget *parent);
    ~CConfWebDlgBase() override;

    void updateWebPage();
    void refreshWebPage();
    void releaseWebPage();

    // What the title bar shows for a page title: false when the label keeps its text.
    static bool titleFor(const QString &pageTitle, const QString &ownTitle, QString *shown);

    CWebPageForm *webForm() const { return m_webForm; }
    QLabel *titleLabel() const { return m_title; }
    QPushButton *maxButton() const { return m_max; }
    QPushButton *restoreButton() const { return m_restore; }
    QPushButton *closeButton() const { return m_close; }
    bool isMaximised() const { return m_bMax; }
    QRect normalGeometryRemembered() const { return m_normalRect; }

signals:
    void sigClose();

private slots:
    void slotOnWinMax();
    void slotOnWinRestore();
    void slotOnWinClose();
    void slottitleChanged(QString title);
    void slottitleFinished(QString title);

protected:
    void closeEvent(QCloseEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void onScreenChanged() override;

private:
    void updateTitle(const QString &title);
    QString ownTitle() const;

    Design m_design;
    CWebPageForm *m_webForm = nullptr;
    CWidgetScaleHelper m_scaleHelper;
    QRect m_normalRect;
    bool m_bMax = false;
    QWidget *m_titleBar = nullptr;
    QLabel *m_title = nullptr;
    QPushButton *m_max = nullptr;
    QPushButton *m_restore = nullptr;
    QPushButton *m_close = nullptr;
    QVBoxLayout *m_context = nullptr;
};

} // namespace kx_app::views
