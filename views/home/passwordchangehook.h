#pragma once

#include <functional>

class QWidget;

namespace kx_app::views {

// The password change window is built apart from the home window; whoever
// provides it registers how to run it modally over a parent. Until then the
// request is only logged.
using PasswordChangeRunner = std::function<void(QWidget *parent)>;
void setPasswordChangeRunner(PasswordChangeRunner runner);
void runPasswordChangeWindow(QWidget *parent);

} // namespace kx_app::views
