#pragma once

// Status values and records the sign-in and call models publish in their
// signals; the views switch on them.

#include <QMetaType>
#include <QObject>

#include "helpers/statusenums.h"

#include <cstdint>
#include <string>

namespace kx_app {
namespace models {

namespace structs {

// One change of the content-stream status: 0 none, 1 another site's screen,
// 2 another site's whiteboard, 3 the local screen, 4 the local whiteboard.
struct CContentStreamInfo
{
    CContentStreamInfo() = default;
    CContentStreamInfo(int previous, int current, const std::string &name, uint64_t deviceId)
        : previousStatus(previous), status(current), senderName(name), senderDeviceId(deviceId)
    {
    }

    int32_t previousStatus = 0;
    int32_t status = 0;
    std::string senderName;
    uint64_t senderDeviceId = 0;
};

} // namespace structs

// Registers the types above for queued delivery and signal spies (idempotent).
void registerModelMetaTypes();

} // namespace models
} // namespace kx_app

Q_DECLARE_METATYPE(kx_app::models::structs::CContentStreamInfo)
