#pragma once

#include <QObject>

#include "models/mirelevents.h"
#include "models/mirelmetatypes.h"

namespace kx_app {
namespace models {

// Listener of the whiteboard engine; like the messaging listener it only copies
// and emits. Received strokes are not relayed: views read the stroke list.
class CEWBSdkEventObserver : public QObject, public ew::IEWBEventCallBack
{
    Q_OBJECT
public:
    CEWBSdkEventObserver() = default;

    void onEMError(em::engine::EMError &err) override;
    void onAllMessagesReceived(em::engine::EMMessagesReceived &received) override;
    void onMessageSendSucceed(em::engine::EMMessageSendBlock &block) override;
    void onConnectionStatus(ew::EWB_CONNECTION_STATUS status) override;

signals:
    // One signal per whiteboard event, as listed in models/mirelevents.h.
    MIREL_WHITEBOARD_EVENTS(MIREL_DECLARE_SIGNAL)
};

} // namespace models
} // namespace kx_app
