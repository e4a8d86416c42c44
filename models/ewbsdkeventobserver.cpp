#include "models/ewbsdkeventobserver.h"

#include <QtDebug>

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
    qInfo().noquote() << "msgId:" << QString::fromStdString(b.msgId) << ", seq:" << b.seq;
    emit eventWBMessageSendSucceed(em::engine::EMMessageSendBlock(b));
    qInfo() << "done";
}

void CEWBSdkEventObserver::onConnectionStatus(ew::EWB_CONNECTION_STATUS status)
{
    qInfo() << "state:" << int(status);
    emit eventWBConnectionStatus(status);
    qInfo() << "done";
}

} // namespace models
} // namespace kx_app
