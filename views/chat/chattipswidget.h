#pragma once

#include <QWidget>

class QLabel;

namespace kx_app {
namespace views {

// The small tip bubble under the chat window's merge button.
class CChatTipsWidget : public QWidget
{
public:
    explicit CChatTipsWidget(QWidget *parent = nullptr);
    void setText(const QString &text);
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label = nullptr;
    int m_verticalMargin = 5;
    int m_radius = 3;
};

} // namespace views
} // namespace kx_app
