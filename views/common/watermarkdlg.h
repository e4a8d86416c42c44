#pragma once

#include <QDialog>

namespace kx_app {
namespace views {

// Transparent overlay that paints a diagonal text watermark.
class CWatermarkDlg : public QDialog
{
    Q_OBJECT
public:
    explicit CWatermarkDlg(QWidget *parent = nullptr);

    void setWaterMark(bool enable, const QString &text);
    bool isWaterMarkEnabled() const { return enabled; }
    void updateScale(double scale);
    QString waterMarkText() const { return text; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool enabled = false;
    QString text;
    double scale = 1.0;
};

} // namespace views
} // namespace kx_app
