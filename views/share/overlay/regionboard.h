#pragma once

#include <QRegion>
#include <QWidget>

class QTimer;

namespace kx_app {
namespace views {

// Frame window of a shared application window: coloured corner marks that follow it once
// its geometry has kept still for one settle period.
class CRegionBoard : public QWidget
{
    Q_OBJECT
public:
    explicit CRegionBoard(QWidget *parent = nullptr);
    ~CRegionBoard() override;

    // Returns whether the geometry changed.
    bool setStatus(int x, int y, int width, int height, bool hiddenByOthers, bool alive);
    void setPaused(bool paused);
    bool isPaused() const { return m_paused; }
    void setScale(double scale);
    bool isSettled() const { return m_settled; }
    bool marksVisible() const;
    // The pixels the marks cover (empty while they are not drawn): all the window
    // shows where no compositor lets the shared window show through the rest.
    QRegion marksRegion() const;
    QTimer *settleTimer() const { return m_timer; }

public slots:
    void slot_timeOut();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int m_width = 0, m_height = 0, m_x = 0, m_y = 0;
    bool m_hidden = false;
    bool m_alive = false;
    bool m_paused = false;
    QTimer *m_timer = nullptr;
    bool m_settled = true;
    int m_savedWidth = 0, m_savedHeight = 0, m_savedX = 0, m_savedY = 0;
    int m_frameWidth = 0, m_frameHeight = 0;
    double m_scale = 1.0;
};

} // namespace views
} // namespace kx_app
