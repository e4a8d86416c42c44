#pragma once

// Qt meta-type declarations of the engine records that travel in the adapter's
// signals. Queued delivery from the engine threads copies each argument through
// these declarations, so every record a signal carries must appear here.

#include <QMetaType>
#include <string>

#include "engine/kxsdk/kxengine.h"

Q_DECLARE_METATYPE(std::string)
Q_DECLARE_METATYPE(kx::engine::KXError)
Q_DECLARE_METATYPE(kx::engine::KXWarn)
Q_DECLARE_METATYPE(kx::engine::KXUserInfo)
Q_DECLARE_METATYPE(kx::engine::KXCallInfo)
Q_DECLARE_METATYPE(kx::engine::KXContentInfo)
Q_DECLARE_METATYPE(kx::engine::KXWhiteBoardInfo)
Q_DECLARE_METATYPE(kx::engine::KXLayoutIndication)
Q_DECLARE_METATYPE(kx::engine::KXSite)
Q_DECLARE_METATYPE(kx::engine::KXLayoutSpeakerIndication)
Q_DECLARE_METATYPE(kx::engine::KXRecordingInfo)
Q_DECLARE_METATYPE(kx::engine::KXMessageOverlay)
Q_DECLARE_METATYPE(kx::engine::KX_DEVICE_TYPE)
Q_DECLARE_METATYPE(kx::engine::KXVolume)
Q_DECLARE_METATYPE(kx::engine::KXPageInfo)
Q_DECLARE_METATYPE(kx::engine::KXChatGroupInfo)
Q_DECLARE_METATYPE(kx::engine::KXDevice)
Q_DECLARE_METATYPE(kx::engine::KXVideoSize)
Q_DECLARE_METATYPE(kx::engine::KXWatermarkOptions)
Q_DECLARE_METATYPE(kx::engine::KXConfChatOptions)
Q_DECLARE_METATYPE(kx::engine::KXConferenceInfo)
Q_DECLARE_METATYPE(kx::engine::KXWhiteListConfig)
Q_DECLARE_METATYPE(kx::engine::KXHosterInfo)
Q_DECLARE_METATYPE(kx::engine::KXTransferInfo)
Q_DECLARE_METATYPE(kx::engine::KXFrame)
Q_DECLARE_METATYPE(kx::engine::KXCommonInfo)
Q_DECLARE_METATYPE(kx::engine::KXContentSourceStatus)
Q_DECLARE_METATYPE(kx::engine::KXThirdPartyAccount)
