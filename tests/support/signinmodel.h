#pragma once

// The sign-in and home windows get the sign-in model from whoever makes them
// (the composition root through the window coordinator); tests that build
// those windows or their pages without the root hand it the same way.

#include "models/loginmanager.h"

namespace vymtest {

inline kx_app::models::CLoginManager *signInModel()
{
    return kx_app::models::CLoginManager::getInstance();
}

} // namespace vymtest
