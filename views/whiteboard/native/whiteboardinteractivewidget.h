#pragma once

#include <QFutureWatcher>
#include <QImage>
#include <QList>
#include <QPen>
#include <QPoint>

#include "models/mirelmetatypes.h"
#include "views/whiteboard/window/whiteboardbasewidget.h"

namespace kx_app::views {

class WhiteBoardEngineLink;

// The native board: strokes go to the whiteboard engine of the messaging
// library and the engine's list (own strokes and other sites') is painted.
// The painted list is kept in a picture and drawn again only when the list
// changes, so a live stroke over a full board repaints in a blit. A full
// redraw of a large list (undo, clear, resize) is drawn on a worker thread and
// swapped in when done; the previous picture stays shown meanwhile.
class WhiteBoardInteractiveWidget : public WhiteBoardBaseWidget
{
    Q_OBJECT
public:
    explicit WhiteBoardInteractiveWidget(QWidget *parent = nullptr);
    ~WhiteBoardInteractiveWidget() override;

    void didStartWhiteBoard() override;
    void didHideWhiteboard() override;
    void didDisconnectWhiteboard() override;
    void didUsePencil() override;
    void didChangePencilLineWight(int level) override;
    void didChangePencilColor(int r, int g, int b) override;
    void didUseNitePen() override;
    void didChangeNitePenLineWight(int level) override;
    void didChangeNitePenColor(int r, int g, int b) override;
    void didUseEraser() override;
    void didChangeWhiteBackGround() override;
    void didChangeBlackBackGround() override;
    void didChangeBackGround() override;
    void didChangeCustomBackGround(QString name) override;
    void didRevokeOperation() override;
    void didClearUp() override;
    void setIsSendWhiteBoard(bool sending) override;
    void updatePage() override;
    void releaseCurrentPage() override;
    void didChangeCircle() override;
    void didChangeRectangle() override;
    void updateScale(double scale) override;
    void donotWait(bool ready) override;

    // What tests and the benchmark read.
    int toolKind() const { return m_toolKind; }
    int shape() const { return m_shape; }
    int cursorKind() const { return m_cursorKind; }
    int storedLineWidth() const { return m_lineWidth; }
    const QPen &pen() const { return m_pen; }
    bool isPressed() const { return m_bPressed; }
    bool timerRunning() const { return m_refreshTimerId != -1; }
    // Fetches the engine's list and redraws the kept picture when it changed;
    // returns whether it was redrawn.
    bool refreshStrokes();
    int cacheRedraws() const { return m_cacheRedraws; }
    int cacheAppends() const { return m_cacheAppends; }
    // Lists with more points than this are redrawn in full on a worker thread.
    static constexpr qint64 kSyncRedrawPoints = 200000;
    bool redrawPending() const { return m_redrawPending; }
    // Waits for a redraw on the worker thread and takes its picture (tests, benchmark).
    void waitForRedraw();

public slots:
    void slotBoardConnected();
    void sloteventJoinConversationSucceed(em::engine::EMConversationInfo &info);
    void sloteventEWBError(em::engine::EMError &err);
    void sloteventWBConnectionStatus(ew::EWB_CONNECTION_STATUS status);
    void sloteventWBAllMessagesReceived(em::engine::EMMessagesReceived &received);
    void sloteventWBMessageSendSucceed(em::engine::EMMessageSendBlock &block);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    void initUI();
    void applyCursor();
    void engineStoredPen();
    void drawLoadingBox(QPainter &painter);
    bool joined() const;
    void startBackgroundRedraw(const std::vector<ew::EWBDrawData *> &items, const QSize &px);
    void takeBackgroundRedraw();

    WhiteBoardEngineLink *m_link;
    bool m_bPressed = false;
    int m_pressX = 0;
    int m_pressY = 0;
    QList<QPoint> m_strokePoints;
    struct Preview {
        QPen pen;
        int toolKind = 0;
        int shape = 0;
        QPoint start;
        QPoint end;
        QVector<QPoint> points;
    } m_preview;
    // Before the first tool the engine draws with its pencil; the preview matches it.
    int m_toolKind = 0;
    int m_shape = 0;
    QPen m_pen;
    int m_refreshTimerId = -1;
    int m_lineWidth = 1;
    float m_red = 0.0f;
    float m_green = 0.0f;
    float m_blue = 0.0f;
    int m_cursorKind = 0;

    QImage m_strokeCache;
    // One fingerprint per drawn record: a list that only grew at its end gets the
    // new records drawn over the kept picture instead of a full redraw.
    std::vector<uint64_t> m_cacheHashes;
    bool m_bCacheValid = false;
    int m_cacheRedraws = 0;
    int m_cacheAppends = 0;
    // The worker-thread redraw: its result belongs to the newest generation only;
    // the hashes and size it was started for stand in for the kept picture's.
    QFutureWatcher<QImage> m_redrawWatcher;
    bool m_redrawPending = false;
    int m_redrawGeneration = 0;
    QSize m_pendingSize;
};

} // namespace kx_app::views
