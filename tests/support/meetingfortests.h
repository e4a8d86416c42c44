#pragma once

// The in-call, sharing and whiteboard windows get the meeting model from whoever
// makes them (the composition root through the window coordinator); tests that
// build those windows without the root hand them one the same way, connected to
// the engine adapter the test has made by then.

#include "engine/kxsdkmanager.h"
#include "models/callcontroller.h"
#include "models/meetingmodel.h"

namespace vymtest {

inline kx_app::models::CMeetingModel *meetingModel()
{
    static auto *model = new kx_app::models::CMeetingModel(kx_app::models::CKXSdkManager::m_pInstance);
    // As in the program, the call model hears the adapter first: windows read
    // its counts when the meeting model reports them. A test may make a new
    // adapter between windows: the next window made hears that one.
    kx_app::models::CCallController::getInstance();
    model->connectAdapter();
    return model;
}

} // namespace vymtest
