/*
 * Turns the messaging library's callbacks into Qt signals. Each callback writes a log line (send
 * confirmations are rate-limited) and then emits the event with its own copy of the record.
 * CMirelManager creates the observer, connects these signals to its own of the same names and only
 * then registers the observer with the engine. As the callbacks run on the notifier thread, Qt
 * queues those relays to the manager's thread. The observer keeps no state of its own between
 * calls.
 */
#include "models/mireleventobserver.h"

#include "app/repeatedline.h"

#include <QtDebug>

namespace kx_app {
namespace models {

namespace {
QString u8(const std::string &s)
{
    return QString::fromStdString(s);
}

// Shared by the two callbacks that carry a member record, so their lines differ only in what the
// log adds about the calling function.
void logMember(const em::engine::EMGroupMemberInfo &m)
{
    qInfo().noquote() << "groupId:" << u8(m.groupId) << ", name:" << u8(m.name)
                      << ", emuserId:" << u8(m.emuserId) << ", kxuserId:" << u8(m.kxuserId)
                      << ", imageUrl:" << u8(m.imageUrl) << ", on_line:" << m.online;
}
} // namespace

void CMirelEventObserver::onEMError(em::engine::EMError &err)
{
    qInfo().noquote() << "type:" << err.type << ", action:" << u8(err.action)
                      << ", msgId:" << u8(err.msgId) << ", code:" << err.code
                      << ", msg:" << u8(err.msg);
    // The record arrives by reference from the library, while the signal takes it by value. The
    // relay can therefore run later without touching the library's object.
    emit eventEMError(em::engine::EMError(err));
    // With a queued relay this says the event was handed on, not that a receiver has dealt with
    // it.
    qInfo() << "done";
}

void CMirelEventObserver::onLoginSucceed()
{
    qInfo();
    emit eventLoginSucceed();
    qInfo() << "done";
}

void CMirelEventObserver::onRegister(bool registered)
{
    qInfo() << "registered:" << registered;
    emit eventRegister(registered);
    qInfo() << "done";
}

void CMirelEventObserver::onMessageReciveData(em::engine::EMMessageBody &m)
{
    // The text of a chat message stays out of the log: its length says enough.
    qInfo().noquote() << "num:" << m.num << ", groupId:" << u8(m.groupId) << ", seq:" << m.seq
                      << ", content length:" << m.content.size() << ", from:" << u8(m.from)
                      << ", time:" << u8(m.time) << ", receiveId:" << u8(m.receiveId)
                      << ", status:" << m.status << ", type:" << m.type
                      << ", msgId:" << u8(m.msgId);
    emit eventMessageReciveData(em::engine::EMMessageBody(m));
    qInfo() << "done";
}

void CMirelEventObserver::onAllMessagesReceived(em::engine::EMMessagesReceived &r)
{
    qInfo().noquote() << "groupId:" << u8(r.groupId) << ", count:" << r.count << ", seq:" << r.seq;
    emit eventAllMessagesReceived(em::engine::EMMessagesReceived(r));
    qInfo() << "done";
}

void CMirelEventObserver::onMessageSendSucceed(em::engine::EMMessageSendBlock &b)
{
    // A whiteboard being drawn confirms a message per stroke: at most a line
    // every twenty seconds, with the count (notifier thread only), so that drawing
    // writes a few lines a minute. A failed message has its own line.
    static kx_app::logging::CRepeatedLine line(20000);
    if (line.pass())
        qInfo().noquote() << "msgId:" << u8(b.msgId) << ", seq:" << b.seq
                          << ", confirmations since last line:" << line.heldBefore();
    // Stands outside the check above, so every confirmation is passed on even when its log line is
    // held back.
    emit eventMessageSendSucceed(em::engine::EMMessageSendBlock(b));
}

void CMirelEventObserver::onGroupMemberInfo(em::engine::EMGroupMemberInfo &m)
{
    logMember(m);
    emit eventGroupMemberInfo(em::engine::EMGroupMemberInfo(m));
    qInfo() << "done";
}

void CMirelEventObserver::onConversationMemberUpdateSuccessed()
{
    qInfo();
    emit eventConversationMemberUpdateSuccessed();
    qInfo() << "done";
}

// Same record type as onGroupMemberInfo; only the separate signal tells receivers that this is a
// name change.
void CMirelEventObserver::onGroupMemberNameUpdated(em::engine::EMGroupMemberInfo &m)
{
    logMember(m);
    emit eventGroupMemberNameUpdated(em::engine::EMGroupMemberInfo(m));
    qInfo() << "done";
}

void CMirelEventObserver::onJoinConversationSucceed(em::engine::EMConversationInfo &info)
{
    qInfo().noquote() << "converSationName:" << u8(info.converSationName)
                      << ", converSationId:" << u8(info.converSationId)
                      << ", on_line:" << info.online;
    emit eventJoinConversationSucceed(em::engine::EMConversationInfo(info));
    qInfo() << "done";
}

} // namespace models
} // namespace kx_app
