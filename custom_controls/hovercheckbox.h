#pragma once

#include <QCheckBox>

namespace kx_app {
namespace custom_controls {

// Check box whose text turns blue on hover, with scalable indicator pictures.
class CHoverCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit CHoverCheckBox(QWidget *parent = nullptr);

    void setScale(double scale);
    QString normalStyle() const { return m_normalStyle; }
    QString hoverStyle() const { return m_hoverStyle; }

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    double scale = 1.0;
    QString m_normalStyle;
    QString m_hoverStyle;
};

} // namespace custom_controls
} // namespace kx_app
