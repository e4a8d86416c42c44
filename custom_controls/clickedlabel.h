#pragma once

#include <QLabel>

namespace kx_app {
namespace custom_controls {

// Label that reports mouse clicks; can carry a registration badge in its corner.
class CClickedLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CClickedLabel(QWidget *parent = nullptr);

    void initStatusBadge();
    void setRegisterState(bool registered);
    QLabel *badge() const { return m_pLblBadge; }

signals:
    void clicked(Qt::MouseButton mouseButton = Qt::LeftButton);

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QLabel *m_pLblBadge = nullptr;
};

} // namespace custom_controls
} // namespace kx_app
