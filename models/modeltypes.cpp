/*
 * Registers the sign-in and call enums and the content-stream record under short names, so queued
 * signals and name lookups can resolve them at run time.
 */
#include "models/modeltypes.h"

namespace kx_app {
namespace models {

void registerModelMetaTypes()
{
    qRegisterMetaType<enums::LoginStatus>("enums::LoginStatus");
    qRegisterMetaType<enums::LoginProgress>("enums::LoginProgress");
    qRegisterMetaType<enums::ServiceType>("enums::ServiceType");
    qRegisterMetaType<enums::CallStatus>("enums::CallStatus");
    qRegisterMetaType<structs::CContentStreamInfo>("structs::CContentStreamInfo");
}

} // namespace models
} // namespace kx_app
