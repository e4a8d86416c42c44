#pragma once

#include <QRect>
#include <QWidget>

class QScreen;

namespace kx_app {
namespace views {

// Panel base that scales itself to the screen it stands on. Unlike the dialog base
// it is not re-scaled through the event loop: the first move event (sent when the
// widget is first shown) and every move onto a screen of another available size
// call onScreenChanged() at once.
class CBaseScaleWgt : public QWidget
{
public:
    // The parent is deliberately not handed on: derived panels are placed by the
    // layout or stacked widget that takes them, or stand as their own windows.
    explicit CBaseScaleWgt(QWidget *parent = nullptr);
    ~CBaseScaleWgt() override;

    virtual void onScreenChanged();

    void setScaledStyle(const QString &path);
    void centerWindow();
    QScreen *getDisplayScreen() const;

    double scale() const { return m_scale; }
    // Takes the scale of the screen the widget stands on now. A move does it;
    // a window not shown yet hears of its place only as it shows, so its host
    // calls this to have its final size before placing it.
    void refreshScale();

protected:
    void moveEvent(QMoveEvent *event) override;
    virtual QRect availableScreenGeometry() const;

    double m_scale = 1.0;
    double m_scaleFactor = 1.2;
    bool m_bScreenChanged = false;
    int m_lastAvailableWidth = 0;
    int m_lastAvailableHeight = 0;
};

} // namespace views
} // namespace kx_app
