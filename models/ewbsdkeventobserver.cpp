#include "models/ewbsdkeventobserver.h"

#include <QtDebug>

#include "app/repeatedline.h"

namespace kx_app {
namespace models {

void CEWBSdkEventObserver::onEMError(em::engine::EMError &err)
{
    qInfo().noquote() << "type:" << err.type << ", action:" << QString::fromStdString(err.action)
                      << ", msgId:" << QString::fromStdString(err.msgId) << ", code:" << err.code
                      << ", msg:" << QString::fromStdString(err.msg);
    emit eventEWBError(em::engine::EMError(err));
    qInfo() << "done";
}

void CEWBSdkEventObserver::onAllMessagesReceived(em::engine::EMMessagesReceived &r)
{
    qInfo().noquote() << "groupId:" << QString::fromStdString(r.groupId) << ", count:" << r.count
                      << ", seq:" << r.seq;
    emit eventWBAllMessagesReceived(em::engine::EMMessagesReceived(r));
    qInfo() << "done";
}

void CEWBSdkEventObserver::onMessageSendSucceed(em::engine::EMMessageSendBlock &b)
{
    // Every stroke drawn is a message: the first, then one line a minute with
    // the count, tells the same as a line per message (notifier thread only).
    static kx_app::logging::CRepeatedLine line;
    if (line.pass())
        qInfo().noquote() << "msgId:" << QString::fromStdString(b.msgId) << ", seq:" << b.seq
                          << ", sent since last line:" << line.heldBefore();
    emit eventWBMessageSendSucceed(em::engine::EMMessageSendBlock(b));
}

void CEWBSdkEventObserver::onConnectionStatus(ew::EWB_CONNECTION_STATUS status)
{
    qInfo() << "state:" << int(status);
    emit eventWBConnectionStatus(status);
    qInfo() << "done";
}

} // namespace models
} // namespace kx_app
