#pragma once

#include <QString>

class QDialog;
class QLabel;
class QPushButton;
class QWidget;

namespace kx_app::custom_controls {
class CClearLine;
}

namespace kx_app::views {

// The rows the rename and meeting-password prompts share: drag strip, title,
// input field and two buttons, designed at 288 x 178.
struct PromptForm
{
    QWidget *topView = nullptr;
    QLabel *title = nullptr;
    custom_controls::CClearLine *edit = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *sure = nullptr;
};

// sideSpacer: width of the spacers beside the two buttons (0: expanding only).
PromptForm buildPromptForm(QDialog *dialog, const QString &objectName, int sideSpacer);

} // namespace kx_app::views
