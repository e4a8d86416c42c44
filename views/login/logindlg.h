#pragma once

#include <QHash>

#include <array>
#include <functional>

#include "models/modeltypes.h"
#include "views/common/basescaledlg.h"
#include "views/common/widgetscalehelper.h"

class QFrame;
class QLabel;
class QPushButton;
class QStackedWidget;
class QHBoxLayout;
class CClickedTitlebuttonLabel;

namespace kx_app::models {
class CCallController;
class CLoginManager;
class CKXSdkManagerRef;
}

namespace kx_app::views {

class CWaitingDlg;
class CLoginTypeForm;
class CLoginOptionsForm;
class CLoginInfoForm;
class CLoginJoinConfForm;
class CLoginAdvancedSettingForm;
class CLoginSSOForm;
class CLoginWechatBindForm;
class CLoginChangePassWordForm;
class CLoginTwoFactorAuthenticationForm;
class CLoginTwoFactorGraphicAuthenticationForm;

// The frameless sign-in window: a title bar, a header and one page per
// sign-in step, following the sign-in model's progress. After each show it
// announces, a moment later, that the program's deferred start-up is due
// (first show) or that it was shown again; the program's composition root
// carries both out.
class CLoginDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    // login: the sign-in model the window and its pages follow and drive; call:
    // the call model the join page hands the audio-only choice to; engine: the
    // adapter the settings window opened from here works with.
    CLoginDlg(QWidget *parent, models::CLoginManager *login, models::CCallController *call,
              const models::CKXSdkManagerRef &engine);
    ~CLoginDlg() override;

    bool isLoaded() const { return m_bLoaded; }
    // The delay after each show (300 ms); below 0 the show handling is left to
    // the caller (tests of other windows).
    void setStartupDelayMs(int ms) { m_startupDelayMs = ms; }

    void showWaitingDlg();
    void hideWaitingDlg();
    bool isWaitingDlgVisible() const;
    void setLogoIcon();
    void onScreenChanged() override;
    // Start-up steps the composition root asks of the window: the sign-in
    // model's current page, and the notice picture run modally over the window.
    void showCurrentProgress();
    void runStartupNotice();

    // The pages. Each is built when first needed: the one on show with the
    // window, the others after the window's first picture (in the deferred
    // start-up) or when something asks for them, whichever comes first.
    CLoginTypeForm *typeForm();
    CLoginOptionsForm *optionsForm();
    CLoginInfoForm *infoForm();
    CLoginJoinConfForm *joinConfForm();
    CLoginAdvancedSettingForm *advancedSettingForm();
    CLoginSSOForm *ssoForm();
    CLoginWechatBindForm *wechatBindForm();
    CLoginChangePassWordForm *changePasswordForm();
    CLoginTwoFactorAuthenticationForm *smsForm();
    CLoginTwoFactorGraphicAuthenticationForm *graphicForm();
    // The window the account page's prompts are shown over, handed to the page
    // now or when it is built (see CLoginInfoForm::setPromptParent).
    void setInfoPromptParent(std::function<QWidget *()> promptParent);

    // The header parts, for the window's tests.
    QStackedWidget *stackedPages() const { return m_pStackedWgtContent; }
    QPushButton *backButton() const { return m_pBtnBack; }
    QLabel *titleLabel() const { return label_TitleOther; }
    QLabel *titleTipsLabel() const { return label_TitleTips; }
    CClickedTitlebuttonLabel *titleButton() const { return label_Titlebutton; }
    QWidget *logoRow() const { return m_pWgtTitle; }

signals:
    void sigClose();
    // The first show's deferred start-up is due (m_bLoaded is already set).
    void sigDeferredStartup();
    // A later show's deferred moment: a pending launch-URL join may be due.
    void sigShownAgain();
    // The deferred start-up has run (first show) or been skipped (later shows).
    void sigStartupHandled();

public slots:
    void onLoginProgressChanged(kx_app::models::enums::LoginProgress loginProgress);
    void slotOnLoginStatusChanged(kx_app::models::enums::LoginStatus loginStatus);
    void slotOnBtnBackClicked();
    void slotOnBtnTitleClicked();
    // A password that expired during sign-in was changed: back to the sign-in page.
    void slotOnExpiredPasswordChanged();
    void slotOnLanguageChanged();
    void slotOnTimerDelayHandle4WinShow();
    void slotshowWaitingDlg() { showWaitingDlg(); }
    void slothideWaitingDlg() { hideWaitingDlg(); }
    void slotOnTwoFactorAuthentication(QString qstrMobileNumbers);
    void slotOnTwoFactorGraphicAuthentication();
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void setupUi();
    void initWidgets();
    void initConnections();
    void openSettings();
    // The header texts of a progress (also after a language change).
    void applyTitles(models::enums::LoginProgress progress);
    void showTextHeader(const QString &title);
    void fitHeaderTexts();
    // Pages are restyled for the window's scale when they are shown; the page
    // on show at the first show is restyled with the window, the others after
    // the first picture (in the deferred start-up) or when first shown.
    void showPage(QWidget *page);
    void scalePage(QWidget *page);
    void scaleWaitingPages();

    // The pages in the order of the stacked widget.
    enum PageSlot {
        TypePage,
        OptionsPage,
        InfoPage,
        JoinConfPage,
        AdvancedSettingPage,
        SsoPage,
        WechatBindPage,
        ChangePasswordPage,
        SmsPage,
        GraphicPage,
        PageCount
    };
    // Builds the page of a slot if it does not exist yet: connected, put into
    // the stacked widget at its place and, after the window's first show, set
    // to the window's scale as the first show sets every page there.
    QWidget *buildPage(PageSlot slot);
    void buildAllPages();
    void followLanguage();

    models::CLoginManager *m_pLogin = nullptr;
    models::CCallController *m_pCall = nullptr;
    const models::CKXSdkManagerRef &m_engine;
    QFrame *frame = nullptr;
    QWidget *m_pWgtTitlebar = nullptr;
    QPushButton *m_pBtnSetting = nullptr;
    QPushButton *m_pBtnMin = nullptr;
    QPushButton *m_pBtnClose = nullptr;
    QPushButton *m_pBtnBack = nullptr;
    QWidget *widget_hLayout_oTitle = nullptr;
    QLabel *label_TitleOther = nullptr;
    CClickedTitlebuttonLabel *label_Titlebutton = nullptr;
    QWidget *widget_TitleTips = nullptr;
    QLabel *label_TitleTips = nullptr;
    QWidget *m_pWgtTitle = nullptr;
    QHBoxLayout *m_pLayoutTitle = nullptr;
    QStackedWidget *m_pStackedWgtContent = nullptr;

    QPushButton *m_pLogoBtn = nullptr;
    QLabel *m_pTitleLbl = nullptr;
    CLoginTypeForm *m_pLoginTypeForm = nullptr;
    CLoginOptionsForm *m_pLoginOptionsForm = nullptr;
    CLoginInfoForm *m_pLoginInfoForm = nullptr;
    CLoginJoinConfForm *m_pLoginJoinConfForm = nullptr;
    CLoginAdvancedSettingForm *m_pLoginAdvancedSettingForm = nullptr;
    CLoginSSOForm *m_pLoginSSOForm = nullptr;
    CLoginWechatBindForm *m_pLoginWechatBindForm = nullptr;
    CLoginChangePassWordForm *m_pLoginChangePassWordForm = nullptr;
    bool m_bLoaded = false;
    CWidgetScaleHelper m_scaleHelper;
    CWaitingDlg *m_pWaitingDlg = nullptr;
    CLoginTwoFactorAuthenticationForm *m_pLoginTwoFactorAuthenticationForm = nullptr;
    CLoginTwoFactorGraphicAuthenticationForm *m_pLoginTwoFactorGraphicAuthenticationForm = nullptr;
    int m_startupDelayMs = 300;
    std::array<QWidget *, PageCount> m_pages{};
    std::function<QWidget *()> m_infoPromptParent;
    QMetaObject::Connection m_languageConnection;
    QHash<QWidget *, std::function<void(double)>> m_pageScalers;
    // The scale each page was last restyled for (none: not since the window's
    // last pass).
    QHash<QWidget *, double> m_pageScale;
    // The window's own pass for the current scale is done: a page restyled
    // after it gets the window's spacing and sizes again on top.
    bool m_bWindowScaled = false;
    // The progress whose header is shown (the constructor may show one the
    // model does not hold yet).
    models::enums::LoginProgress m_shownProgress = models::enums::SelectServiceType;
};

} // namespace kx_app::views
