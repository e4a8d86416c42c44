#pragma once

#include <QWidget>

class QLabel;

namespace kx_app {
namespace views {

// A help bubble: a white rounded box whose arrow points down from the middle of its
// bottom edge.
class CArrowWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CArrowWidget(QWidget *parent = nullptr);
    ~CArrowWidget() override;
    void setText(const QString &text);
    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label = nullptr;
    int m_arrowHeight = 5;
    int m_arrowWidth = 8;
    int m_radius = 3;
};

} // namespace views
} // namespace kx_app
