#pragma once

#include <QPointer>

#include <functional>

#include "views/common/basescaledlg.h"

class QFile;
class QHttpMultiPart;
class QNetworkAccessManager;
class QNetworkReply;
class QPushButton;
class QTimer;
class QVBoxLayout;

namespace kx_app::models {
class CCallController;
class CMeetingModel;
}

namespace kx_app::views {

class WhiteBoardBaseWidget;
class PaintListWidget;
class ColorWidget;
class WhiteBoardSelectBgWidget;
class SelectPloygonWidget;
class WhiteBoardTopWidget;

// The window of a meeting's whiteboard, sent or received: one board view (the
// native board or the server's page), the drawing tools turned into board
// calls, snapshots, a custom background upload and, while sending, the top bar.
class WhiteBoardDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    // call: the call model that tells which board to show and where to upload
    // backgrounds, and that the bars follow; meeting: the meeting model its top
    // bar shows and asks. Both as the window's maker holds them.
    WhiteBoardDlg(models::CCallController *call, models::CMeetingModel *meeting,
                  QWidget *parent = nullptr);
    ~WhiteBoardDlg() override;

    void createBoard(bool sending);
    void updateWebPage();
    void setIsNewWindow(bool separate, QWidget *toolBarHost);
    void isSendWhiteBoard(bool sending);
    bool getIsSendWhiteBoard() const { return m_bSending; }
    void hideTitleBar();
    void updateWebScale(double scale);
    void clearCanvas();
    void releaseWebPage();
    void muteAudio();
    void unmuteAudio();

    WhiteBoardBaseWidget *board() const { return m_pBoard; }
    PaintListWidget *toolBar() const { return m_pToolBar; }
    ColorWidget *colorPicker() const { return m_pColorPicker; }
    WhiteBoardSelectBgWidget *backgroundPicker() const { return m_pBgPicker; }
    SelectPloygonWidget *shapePicker() const { return m_pShapePicker; }
    WhiteBoardTopWidget *topBar() const { return m_pTopBar; }
    QWidget *titleBar() const { return m_pWgtTitleBar; }
    bool isUploading() const { return m_pNam4UploadBackground != nullptr; }
    bool isSeparate() const { return m_bIsSeperateDlg; }

    // The snapshot file name for a local time: "WhiteBoardshot_yyyy-MM-dd_hh-mm-ss.zzz.jpg".
    static QString snapshotFileName(const QDateTime &time);
    // Whether a background may go to this whiteboard server: https, or plain http
    // to this machine only (the development server).
    static bool isUploadServerAllowed(const QUrl &server);
    // Largest background picture sent.
    static constexpr qint64 kMaxBackgroundBytes = 20 * 1024 * 1024;

    // Hooks for tests: the board made by createBoard, the message box and the
    // file dialog of the background upload.
    using BoardFactory = std::function<WhiteBoardBaseWidget *(bool nativeBoard)>;
    static void setBoardFactory(BoardFactory factory);
    using AlertHook = std::function<void(QWidget *parent, const QString &title, const QString &text)>;
    static void setAlertHook(AlertHook hook);
    using FileChooser = std::function<QString(QWidget *parent)>;
    static void setFileChooser(FileChooser chooser);
    QString lastSnapshotPath() const { return m_lastSnapshot; }

signals:
    void sigHiddenWhiteBoard();
    void sigRefreshStatus();
    void sigClickManagerButton();
    void sigMouseMove4PaintList();
    // The outcome of a background upload ("ok" or why not), for tests and logs.
    void sigBackgroundUploadDone(bool ok, const QString &reason);

public slots:
    void slotOnWinMin();
    void slotOnWinMax();
    void slotOnWinRestore();
    void onBtnPenClicked();
    void onBtnNitePenClicked();
    void onBtnPloygonClicked();
    void onBtnEraserClicked();
    void onBtnRevokeClicked();
    void onBtnBgClicked();
    void onBtnClearClicked();
    void onBtnExitClicked();
    void onBtnSelectPenClicked();
    void onBtnSelectNitePenClicked();
    void onBtnSelectPloygonClicked();
    void slotBtnSaveClicked();
    void changePenColor();
    void changePenLineSize();
    void slotStopWhiteBoard();
    void slotShowWhiteBoardTool();
    void slotClickedBlack();
    void slotClickedWhite();
    void slotClickedSelect();
    void slotSelectPloygon();
    void slotOnUploadBackgroundFinished(QNetworkReply *reply);
    void slotOnMouseMove4PaintList();
    void onScreenChanged() override;

protected:
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    models::CCallController *m_pCall = nullptr;
    models::CMeetingModel *m_pMeeting = nullptr;

    void hidePickers();
    // Puts the windows that float over the board back above it: those that ask
    // to stay on top (its top bar, the meeting's people strip), then its own
    // (tool bar, pickers, an open note).
    void raiseFloatingParts();
    void placePicker(QWidget *picker, int buttonX);
    void paintListWidgetPos();
    void showToolBar();
    // Where the tool bar's and the top bar's main buttons stand, for support
    // staff and the end-to-end tests.
    void logToolPlaces();
    void moveBoardTopWidgetPos();
    void updateBoardTopWidgetSize();
    void refreshWindowStateBtns();
    void endUpload();
    bool nativeBoardFor(bool sending) const;

    QWidget *m_pWgtTitleBar = nullptr;
    QPushButton *m_pBtnMin = nullptr;
    QPushButton *m_pBtnMax = nullptr;
    QPushButton *m_pBtnRestore = nullptr;
    QWidget *m_pLayout = nullptr;
    QVBoxLayout *m_pLayoutContext = nullptr;

    WhiteBoardBaseWidget *m_pBoard = nullptr;
    PaintListWidget *m_pToolBar = nullptr;
    ColorWidget *m_pColorPicker = nullptr;
    WhiteBoardSelectBgWidget *m_pBgPicker = nullptr;
    SelectPloygonWidget *m_pShapePicker = nullptr;
    WhiteBoardTopWidget *m_pTopBar = nullptr;
    int m_topScreenX = 0;
    int m_topScreenY = 0;
    int m_topScreenWidth = 0;
    bool m_bTopNeedsPlacement = false;
    bool m_bIsSeperateDlg = true;
    bool m_bColorClosedByDeactivate = false;
    bool m_bShapeClosedByDeactivate = false;
    bool m_bSending = false;
    bool m_bRaisingParts = false;
    QTimer *m_pToolPlacesLog = nullptr;
    QNetworkAccessManager *m_pNam4UploadBackground = nullptr;
    QFile *m_pUploadFile = nullptr;
    QHttpMultiPart *m_pUploadBody = nullptr;
    QString m_lastSnapshot;
};

} // namespace kx_app::views
