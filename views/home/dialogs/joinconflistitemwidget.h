#pragma once

#include <QWidget>

class QPushButton;

// One row of the meeting-number history: the number is the list item's text,
// the row adds a delete button shown while the mouse is over it.
class CJoinConfListItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CJoinConfListItemWidget(QWidget *parent = nullptr);

    QPushButton *m_pBtnDelete = nullptr;
    bool m_bHovered = false;

    static QString deleteButtonStyle();

signals:
    void signal_remove();

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
};
