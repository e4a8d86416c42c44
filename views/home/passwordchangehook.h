#pragma once

#include <functional>

class QWidget;

namespace kx_app::models {
class CKXSdkManagerRef;
class CLoginManager;
} // namespace kx_app::models

namespace kx_app::views {

// Runs the password change window modally over a parent. Tests register a
// runner of their own in its place.
using PasswordChangeRunner = std::function<void(QWidget *parent)>;
void setPasswordChangeRunner(PasswordChangeRunner runner);
// engine: the adapter reference the window changes the password through.
void runPasswordChangeWindow(QWidget *parent, models::CLoginManager *login,
                             const models::CKXSdkManagerRef &engine);

} // namespace kx_app::views
