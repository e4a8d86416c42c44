#pragma once

#include <functional>

#include <QPointer>
#include <QPoint>
#include <QRect>

#include "engine/kxmetatypes.h"
#include "models/modeltypes.h"
#include "views/common/basescaledlg.h"
#include "views/common/widgetscalehelper.h"
#include "views/home/myinfodlg.h"
#include "views/settings/settingsengine.h"

class QFrame;
class QLayoutItem;
class QModelIndex;
class QPushButton;
class QStackedWidget;
class QTimer;

namespace kx_app::custom_controls {
class CClickedLabel;
class CHomeMenuItem;
class CHomeMenuListView;
} // namespace kx_app::custom_controls

namespace kx_app::models {
class CCallController;
class CLoginManager;
}

namespace kx_app::views {

class CHomeActions;

class CMyInfoDlg;
class CSettingsForm;
class CWebPageForm;

// A blank page shown briefly before the first web page on old systems.
class CEmptyForm;

// The signed-in user's main window: the avatar and the menu (Meetings,
// Contacts, Settings) on the left, the server's meeting list and contacts
// pages and the settings page on the right. Requests of the web pages (join,
// one-key join, point-to-point call) become calls or the join dialogs.
class CHomeDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    enum MenuId { MenuMeetings = 0, MenuContacts = 1, MenuSettings = 2 };

    // login: the sign-in model the window and its dialogs follow and drive;
    // engine: the adapter the settings page works with; actions: what the
    // window and its dialogs ask of the models (joins, profile changes).
    CHomeDlg(QWidget *parent, models::CLoginManager *login, models::CCallController *call,
             const settings::EngineRef &engine, CHomeActions *actions);
    ~CHomeDlg() override;

    // The window's own maximise (it fills the screen without the window
    // system's maximised state).
    bool isMaximized() const { return m_bMaximized; }
    QPoint getContentTopLeft() const;
    QPoint getMyInfoDlgPos() const { return getContentTopLeft(); }

    void releaseWebPages();
    void updateWebPages();
    void stopWebPages();
    void updateTitleBarStyle();
    // Adds or removes the Contacts entry and page by the signed-in user's flag.
    void reconcileContacts();

    CSettingsForm *settingsForm() const { return m_pSettingsForm; }
    CWebPageForm *confListPage() const { return m_pConfListPage; }
    CWebPageForm *contactsPage() const { return m_pContactsPage; }
    custom_controls::CHomeMenuListView *menuView() const { return m_pLvMenus; }
    QStackedWidget *stackedWidget() const { return m_pStackedWgtContent; }
    custom_controls::CClickedLabel *avatarLabel() const { return m_pLblAvatar; }
    CMyInfoDlg *myInfoDlg() const { return m_pMyInfoDlg; }
    // Closes the profile panel and any window it has open: the account it shows is
    // no longer signed in, or the home window went away beneath it.
    void closeProfilePanel();
    bool isPictureMode() const { return m_bPictureMode; }

    // Replaceable for tests: runs the join and start dialogs modally.
    std::function<void(const QString &number, const QString &password)> m_runJoinDialog;
    std::function<void()> m_runInitiateDialog;

signals:
    void sigClose();

public slots:
    void onScreenChanged() override;
    void slotOnWinRestore();
    void slotOnWinMax();
    void slotOnWinMin();
    void slotOnClose();
    void slotOnLoginStatusChanged(kx_app::models::enums::LoginStatus loginStatus);
    void slotOnAvatarDownloadedOk();
    void slotOnDisplayNameChanged();
    void slotOnAvatarClicked(Qt::MouseButton mouseButton);
    void slotOnIsRegisteredChanged(bool isRegistered);
    void slotOnLanguageChanged();
    void slotJoinConf(QString number, QString password);
    void slotP2pCall(QString text);
    void slotLaunchConf(QString joinInfo);
    void slotOnTimerShowContent();
    void slotOnTimerDelayHandle4WinShow();
    void slotAddWidget(QWidget *pWidget, QLayoutItem *pLayoutItem);
    void slotOnCommonInfo(kx::engine::KXCommonInfo info);
    void slotMyInfoDlgClose();
    void slotOpenJoinDialog();
    void on_m_pStackedWgtContent_currentChanged(int index);
    void reject() override;

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // False (and logged) while a call is under way: a page, hidden or not,
    // never ends or replaces the running call.
    bool pageMayStartACall(const char *request) const;
    void buildUi();
    void setupWidgets();
    void drawAvatar();
    void selectPage(int row);
    void joinOrAsk(const QString &number, const QString &password);
    void restoreFromOwnMaximise();
    void retranslateMenu();

    QFrame *frame = nullptr;
    QWidget *m_pWgtOperationBar = nullptr;
    custom_controls::CClickedLabel *m_pLblAvatar = nullptr;
    custom_controls::CHomeMenuListView *m_pLvMenus = nullptr;
    QWidget *m_pWgtTitleBar = nullptr;
    QWidget *widget_bar = nullptr;
    QPushButton *m_pBtnMin = nullptr;
    QPushButton *m_pBtnMax = nullptr;
    QPushButton *m_pBtnRestore = nullptr;
    QPushButton *m_pBtnClose = nullptr;
    QWidget *m_pWgtContext = nullptr;
    QStackedWidget *m_pStackedWgtContent = nullptr;

    bool m_bDelayedShowHandled = false;
    bool m_bPictureMode = false;
    CWebPageForm *m_pConfListPage = nullptr;
    CWebPageForm *m_pContactsPage = nullptr;
    const settings::EngineRef &m_engine;
    CSettingsForm *m_pSettingsForm = nullptr;
    QWidget *m_pPicturePage = nullptr;
    CEmptyForm *m_pEmptyForm = nullptr;
    QPointer<CMyInfoDlg> m_pMyInfoDlg;
    QRect m_normalGeometry;
    bool m_bMaximized = false;
    CWidgetScaleHelper m_scaleHelper;
    double m_lastScale = -1.0;
    QTimer *m_pTimerShowContent = nullptr;
    QTimer *m_pTimerDelayShow = nullptr;
    bool m_bDragging = false;
    int m_dragX = 0;
    int m_dragY = 0;
    custom_controls::CHomeMenuItem *m_pMenuMeetings = nullptr;
    custom_controls::CHomeMenuItem *m_pMenuContacts = nullptr;
    custom_controls::CHomeMenuItem *m_pMenuSettings = nullptr;
    // The sign-in and call models, handed in by whoever makes the window.
    models::CLoginManager *m_pLogin = nullptr;
    CHomeActions *m_pActions = nullptr;
    models::CCallController *m_pCall = nullptr;
};

} // namespace kx_app::views
