#pragma once

#include <QWidget>

class QLabel;

namespace kx_app {
namespace views {

// Participants button of the sharing views: "Manage(n)" under a picture, and a red badge
// with the number of participants waiting to be admitted.
class CShareNumberButton : public QWidget
{
    Q_OBJECT
public:
    explicit CShareNumberButton(QWidget *parent = nullptr);
    void setParticipantNumber(const QString &number);
    void setHoldNumber(const QString &number);
    void updateScale(double scale);
    QString text() const;
    QString holdNumber() const { return m_hold; }
    void retranslate();

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_image = nullptr;
    QLabel *m_text = nullptr;
    QString m_number;
    QString m_hold;
    double m_scale = 1.0;
};

} // namespace views
} // namespace kx_app
