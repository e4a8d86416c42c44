#pragma once

#include <QDialog>
#include <QString>

namespace kx_app::views {

// A transparent window over native video cells: the parent of the cells' cover
// windows, the painter of the watermark, and the catcher of the mouse between
// cells. Serves the whole layout, the floating strip and the separate content
// window alike.
class CLayoutCoverDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CLayoutCoverDlg(QWidget *parent = nullptr);

    void setWaterMark(bool enabled, const QString &text);
    bool isWaterMarkEnabled() const { return m_bWaterMark; }
    QString waterMarkText() const { return m_waterMarkText; }
    void updateScale(double scale) { m_scale = scale; }
    int repaintRequests() const { return m_repaintRequests; }

signals:
    void sigMouseMove(QMouseEvent *event);
    void sigMousePress(QMouseEvent *event);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateShape();
    bool m_bWaterMark = false;
    QString m_waterMarkText;
    double m_scale = 1.0;
    int m_repaintRequests = 0;
};

} // namespace kx_app::views
