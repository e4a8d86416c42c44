#pragma once

#include <QDialog>
#include <QPoint>
#include <QRect>
#include <QSize>

class QScreen;

namespace kx_app {
namespace views {

// Frameless dialog that scales itself to the screen it stands on. Derived windows
// reload their style sheets and sizes in onScreenChanged(), which runs on the
// first show and whenever the window lands on a screen with another available size.
class CBaseScaleDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CBaseScaleDlg(QWidget *parent = nullptr);
    ~CBaseScaleDlg() override;

    Q_INVOKABLE void setScreenChanged();

    void setScaledStyle(const QString &path);
    void centerWindowOnScreen(QWidget *reference = nullptr);
    QScreen *getDisplayScreen(QWidget *reference = nullptr) const;
    void clearDefaultButtons();
    // The same under the name the in-call windows use.
    void disableDefaultButtons() { clearDefaultButtons(); }
    // Makes a button that was hidden or replaced under the mouse drop its hover
    // look, which Qt would otherwise keep until the mouse moves over it again.
    void clearHoverState(QWidget *button);

    double scale() const { return m_scale; }
    int dragAreaHeight() const { return m_dragAreaHeight; }

    // The scale for an available area of w x h: the design size is 1920 x 1080,
    // wider screens follow their height, the others their width.
    static double computeScale(int availableWidth, int availableHeight, double factor = 1.2);

    // Height of the strip at the top by which the window can be dragged; 0 or less:
    // not draggable. Set by the window itself or by the code that places it.
    int m_dragAreaHeight = 0;

signals:
    void sigDragPosChanged(QWidget *sender, int relativeX, int relativeY);

public slots:
    virtual void onScreenChanged();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void showEvent(QShowEvent *event) override;

    // Available area (without task bars) of the screen that holds the window.
    virtual QRect availableScreenGeometry() const;

    bool m_bFirstShow = true;
    double m_scale = 1.0;
    double m_scaleFactor = 1.2;
    bool m_bDrag = false;
    bool m_bDragging = false;
    QPoint m_pressPos;
    bool m_bCenterOnFirstShow = true;
    bool m_bScreenChanged = false;
    int m_lastAvailableWidth = 0;
    int m_lastAvailableHeight = 0;
    // A window whose re-scaling is costly (style sheets of many children) sets
    // this: a re-scale queued by a move is then dropped when the window is
    // already scaled for the available area it now stands on. The first move
    // event, sent just before the first show, would otherwise repeat the
    // first show's whole pass once the event loop runs.
    bool m_bRescaleOnNewAreaOnly = false;

private slots:
    void onMovedToNewArea();

private:
    void dragTo(const QPoint &globalPos);

    // The available area the last re-scale was made for; empty before the first.
    QSize m_scaledArea;
};

// The available area of the screen holding the widget's window (its centre decides),
// the widget's own screen when the centre lies on none.
QRect availableGeometryOfWidget(const QWidget *widget);

} // namespace views
} // namespace kx_app
