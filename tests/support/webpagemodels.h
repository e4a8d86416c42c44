#pragma once

// Pages, panels and the web whiteboard get the sign-in and call models from
// the window that makes them; tests that build those without their windows
// hand them the process's models the same way.

#include "models/callcontroller.h"
#include "signinmodel.h"
#include "views/web/webpageform.h"

namespace vymtest {

inline kx_app::views::CWebPageModels webPageModels()
{
    return {signInModel(), kx_app::models::CCallController::getInstance()};
}

} // namespace vymtest
