#pragma once

#include "engine/kxsdk/kxengine.h"
#include "views/common/basescalewgt.h"
#include "views/common/widgetscalehelper.h"

class CStackedWidgetContents;
class CWidgetContents;
class QCheckBox;
class QFrame;
class QLabel;
class QPushButton;

namespace kx_app {
namespace models {
class CCallController;
class CMeetingModel;
}
namespace views {

class CArrowWidget;

// The share-source chooser: screens and the whiteboard in one row, application windows
// in pages, the sound and fluency switches and the Share button. The modal dialog closer
// closes it (rather than rejecting it) before an incoming call or a main window shows.
class CSelectShareContent : public CBaseScaleWgt
{
    Q_OBJECT
public:
    // Shares through the meeting model, and reads and records the sharing state on the
    // call model, both handed in by its opener.
    CSelectShareContent(models::CCallController *call, models::CMeetingModel *meeting,
                        QWidget *parent = nullptr);
    ~CSelectShareContent() override;

    void setContentSourceList(const kx::engine::KXContentSourceList &list);
    void setShareSoundChecked(bool checked);
    void setContentHighFPSChecked(bool checked);
    void stopCurrentContent();
    void tellShareRefused();
    void onScreenChanged() override;

    // The form's parts, for the toolbar that opens the window and for tests.
    CWidgetContents *desktopWidget() const { return desktopwidget; }
    CStackedWidgetContents *stackedWidget() const { return m_stackedWidget; }
    QCheckBox *shareSoundBox() const { return cBshareSound; }
    QCheckBox *highFpsBox() const { return m_pChkBoxContentHighFPS; }
    QPushButton *shareButton() const { return pBtShare; }
    QPushButton *prePageButton() const { return pBt_prePage; }
    QPushButton *nextPageButton() const { return pBt_nexPage; }
    QLabel *pageTips() const { return pagetips; }
    QWidget *whitelistWidget() const { return widget_Whitelist; }
    CArrowWidget *soundBubble() const { return m_soundBubble; }
    CArrowWidget *fluencyBubble() const { return m_fluencyBubble; }
    CArrowWidget *whitelistBubble() const { return m_whitelistBubble; }
    QPushButton *soundHelpButton() const { return pBtHelp; }
    QPushButton *fluencyHelpButton() const { return m_pChkBoxContentHighFPSHelp; }
    QPushButton *whitelistButton() const { return pBtWhitelist; }

signals:
    void sigSelectedScreen4LocalContent(int iSelectedScreen);

public slots:
    void slot_contentSelected();
    void on_pBtShare_clicked();
    void slot_prePage(bool bflag);
    void slot_nextPage(bool bflag);
    void slot_pBt_prePage_clicked();
    void slot_pBt_nexPage_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void setupForm();
    void retranslate();
    void updatePageTips();
    void placeBubble(CArrowWidget *bubble, QWidget *icon);

    models::CCallController *m_pCall = nullptr;
    models::CMeetingModel *m_pMeeting = nullptr;
    QFrame *Titlebar = nullptr;
    QLabel *titleName = nullptr;
    QWidget *widget_Whitelist = nullptr;
    QPushButton *pBtWhitelist = nullptr;
    QPushButton *close = nullptr;
    QWidget *scrollAreaWidgetContents = nullptr;
    QLabel *desktoptips = nullptr;
    CWidgetContents *desktopwidget = nullptr;
    QLabel *windowtips = nullptr;
    CStackedWidgetContents *m_stackedWidget = nullptr;
    QPushButton *pBt_prePage = nullptr;
    QLabel *pagetips = nullptr;
    QPushButton *pBt_nexPage = nullptr;
    QFrame *toolbar = nullptr;
    QCheckBox *cBshareSound = nullptr;
    QPushButton *pBtHelp = nullptr;
    QCheckBox *m_pChkBoxContentHighFPS = nullptr;
    QPushButton *m_pChkBoxContentHighFPSHelp = nullptr;
    QPushButton *pBtShare = nullptr;

    CArrowWidget *m_soundBubble = nullptr;
    CArrowWidget *m_fluencyBubble = nullptr;
    CArrowWidget *m_whitelistBubble = nullptr;
    CWidgetScaleHelper *m_scaleHelper = nullptr;
    bool m_dragging = false;
    int m_dragX = 0;
    int m_dragY = 0;
};

} // namespace views
} // namespace kx_app
