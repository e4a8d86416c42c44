#pragma once

#include <QLineEdit>

// The floating chat bar's one-line input; it offers no context menu.
class CInputEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CInputEdit(QWidget *parent = nullptr) : QLineEdit(parent)
    {
        setContextMenuPolicy(Qt::PreventContextMenu);
    }
};
