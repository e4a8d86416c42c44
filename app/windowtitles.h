#pragma once

#include <QObject>

class QWidget;

namespace kx_app {

// Task bars, window switchers and window managers name a window by its title.
// Forms keep the placeholders of their design ("Dialog", "Form", their class
// name), and Qt names an untitled window after the program's file: none of it
// tells a user what the window is. Installed on the application, this gives
// every window that shows (or is retitled) with such a placeholder the
// product name, followed by the window's purpose when it declares one.
class CWindowTitleKeeper : public QObject
{
public:
    explicit CWindowTitleKeeper(QObject *parent = nullptr);

    bool eventFilter(QObject *watched, QEvent *event) override;

    // True for a title that names nothing for a user.
    static bool isPlaceholder(const QWidget *window, const QString &title);
    // The readable title of the window: its own when that is one.
    static QString readableTitle(const QWidget *window);
    // Declares what a window is for ("Self view"); shown after the product name.
    static void setPurpose(QWidget *window, const QString &purpose);
};

} // namespace kx_app
