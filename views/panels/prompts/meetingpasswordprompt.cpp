/*
 * Ties one password window to the call model purely through signal connections made in the
 * constructor. The model's request and end signals drive show and hide, and the window's two
 * buttons go straight to the model's slots, so no state of the question is kept here.
 */
#include "views/panels/prompts/meetingpasswordprompt.h"

#include "models/callcontroller.h"
#include "views/common/inputpasswordwidget.h"
#include "views/common/modualdlgsmanager.h"

namespace kx_app::views {

using models::CCallController;

CMeetingPasswordPrompt::CMeetingPasswordPrompt(CCallController *calls, QObject *parent)
    : QObject(parent), m_pWidget(new CInputPasswordWidget)
{
    connect(calls, &CCallController::sigMeetingPasswordRequested, this, &CMeetingPasswordPrompt::show);
    connect(calls, &CCallController::sigMeetingPasswordPromptClosed, this, &CMeetingPasswordPrompt::hide);
    connect(calls, &CCallController::sigCloseModalDialogs, this,
            [](bool alertsOnly) { CModualDlgsManager::closeAllModualDlgs(alertsOnly); });
    // The prompt never hides itself: the call model ends the question first
    // (sigMeetingPasswordPromptClosed), then joins or signs out.
    connect(m_pWidget, &CInputPasswordWidget::sigClickedCloseBtn, calls, &CCallController::slotOnPdCloseBtn);
    connect(m_pWidget, &CInputPasswordWidget::sigClickedSureBtn, calls, &CCallController::slotOnpdSureBtn);
}

CMeetingPasswordPrompt::~CMeetingPasswordPrompt()
{
    // The widget was made without a parent, so no Qt parent deletes it.
    delete m_pWidget;
}

void CMeetingPasswordPrompt::show()
{
    m_pWidget->show();
}

void CMeetingPasswordPrompt::hide()
{
    // The question may end while the window is not showing; then nothing is done.
    if (m_pWidget->isVisible())
        m_pWidget->hide();
}

} // namespace kx_app::views
