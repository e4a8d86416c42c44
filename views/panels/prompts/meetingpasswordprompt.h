#pragma once

#include <QObject>

namespace kx_app {
namespace models {
class CCallController;
}
namespace views {

class CInputPasswordWidget;

// The windows' side of the call model's questions: it owns the meeting-password
// prompt (no parent, kept as long as this object), shows it when the call model
// asks for a password, hides it when the question is over and hands the
// user's answer back to the call model. It also closes open modal dialogs when
// the call model asks for it. The program's composition root makes one; tests
// make their own.
class CMeetingPasswordPrompt : public QObject
{
    Q_OBJECT
public:
    explicit CMeetingPasswordPrompt(models::CCallController *calls, QObject *parent = nullptr);
    ~CMeetingPasswordPrompt() override;

    CInputPasswordWidget *widget() const { return m_pWidget; }

private:
    void show();
    void hide();

    CInputPasswordWidget *m_pWidget = nullptr;
};

} // namespace views
} // namespace kx_app
