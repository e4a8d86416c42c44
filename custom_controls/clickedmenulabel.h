#pragma once

#include <QWidget>

class QLabel;

namespace kx_app {
namespace custom_controls {

// Menu row with a text and an arrow; the text turns blue and the row yellow on hover.
class CClickedMenuLabel : public QWidget
{
    Q_OBJECT
public:
    explicit CClickedMenuLabel(QWidget *parent = nullptr);

    void setText(const QString &text);
    QString text() const;
    void setScale(double scale);

    QLabel *textLabel() const { return m_labelText; }
    QLabel *arrowLabel() const { return m_labelImg; }

signals:
    void signal_clicked();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyLook(bool hover);

    double scale = 1.0;
    QLabel *m_labelText = nullptr;
    QLabel *m_labelImg = nullptr;
};

} // namespace custom_controls
} // namespace kx_app
