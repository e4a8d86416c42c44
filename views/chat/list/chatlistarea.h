#pragma once

#include <QAbstractScrollArea>
#include <QString>

class QLabel;

namespace kx_app {
namespace views {

// The scrolling surface of the chat's message list. It holds no rows of its
// own: the list (CDisplayWidget) places a widget only for each row on
// screen, so that a long history costs neither a widget per message nor a
// layout pass over all of them when rows come in at the top.
class CChatListArea : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit CChatListArea(QWidget *parent = nullptr);

    // Rows of the list, the "See more messages" row included.
    int count() const { return m_count; }
    // The text of a row that is only text (the "See more messages" row), else empty.
    QString itemText(int row) const;
    QLabel *seeMoreRow() const { return m_seeMore; }
    void scrollToBottom();
    void scrollToTop();

    // Kept by the list.
    void setCount(int rows) { m_count = rows; }

signals:
    // The contents moved (the scroll bar) or the viewport changed size: the
    // list places its rows.
    void scrolled();
    void resized();

protected:
    void scrollContentsBy(int dx, int dy) override;
    bool viewportEvent(QEvent *event) override;

private:
    int m_count = 0;
    QLabel *m_seeMore = nullptr;
};

} // namespace views
} // namespace kx_app
