#pragma once

#include <QString>
#include <QWidget>

namespace kx_app::views {

// The board view of the whiteboard window: the native board drawn through the
// messaging library's whiteboard engine, or the server's whiteboard page. The
// window turns its tools into these calls; the order of the operations is the
// order both views implement them in.
class WhiteBoardBaseWidget : public QWidget
{
    Q_OBJECT
public:
    explicit WhiteBoardBaseWidget(QWidget *parent = nullptr) : QWidget(parent) {}
    ~WhiteBoardBaseWidget() override = default;

    virtual void didStartWhiteBoard() = 0;
    virtual void didHideWhiteboard() = 0;
    virtual void didDisconnectWhiteboard() = 0;
    virtual void didUsePencil() = 0;
    virtual void didChangePencilLineWight(int level) = 0;
    virtual void didChangePencilColor(int r, int g, int b) = 0;
    virtual void didUseNitePen() = 0;
    virtual void didChangeNitePenLineWight(int level) = 0;
    virtual void didChangeNitePenColor(int r, int g, int b) = 0;
    virtual void didUseEraser() = 0;
    virtual void didChangeWhiteBackGround() = 0;
    virtual void didChangeBlackBackGround() = 0;
    virtual void didChangeBackGround() = 0;
    virtual void didChangeCustomBackGround(QString name) = 0;
    virtual void didRevokeOperation() = 0;
    virtual void didClearUp() = 0;
    virtual void setIsSendWhiteBoard(bool sending) = 0;
    virtual void updatePage() = 0;
    virtual void releaseCurrentPage() = 0;
    virtual void didChangeCircle() = 0;
    virtual void didChangeRectangle() = 0;
    virtual void updateScale(double scale) = 0;
    virtual void donotWait(bool ready) = 0;

    double scaleFactor() const { return m_dScale; }
    bool isReady() const { return m_bReady; }

protected:
    double m_dScale = 0.0;
    bool m_bReady = true;
};

} // namespace kx_app::views
