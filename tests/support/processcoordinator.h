#pragma once

// The window coordinator makes the sign-in, home and in-call windows from the
// models the composition root hands it; tests that reach those windows without
// the root make the process's coordinator the same way first.

#include "engine/kxsdkmanager.h"
#include "models/callcontroller.h"
#include "meetingfortests.h"
#include "signinmodel.h"
#include "views/main/maindlgmanager.h"

namespace vymtest {

inline kx_app::views::CMainDlgManager *processCoordinator()
{
    // The call model as the program's own lookups get it: connected to the
    // engine adapter when the test has made one.
    return kx_app::views::CMainDlgManager::createInstance(signInModel(), kx_app::models::CCallController::getInstance(),
                                                          vymtest::meetingModel(),
                                                          kx_app::models::CKXSdkManager::m_pInstance);
}

} // namespace vymtest
