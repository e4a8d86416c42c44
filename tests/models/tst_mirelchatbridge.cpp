// The chat window's messaging bridge on its own (no server): every chat event
// of the session reaches it under the same name, records by reference (the
// very object, no copy); the session's ids are read through it; and while no
// messaging wrapper exists its calls answer as the wrapper does without an
// engine, so a chat window asking at the wrong time never reaches a released
// one.

#include <QtTest>

#include <tuple>
#include <type_traits>

#include "models/eloginmanager.h"
#include "models/mirelchatbridge.h"
#include "models/mirelmanager.h"

using namespace kx_app::models;

namespace {

inline const void *firstAddress() { return nullptr; }
template <typename T, typename... Rest>
const void *firstAddress(T &first, Rest &...)
{
    return &first;
}

template <typename... Args>
constexpr bool firstIsReference()
{
    if constexpr (sizeof...(Args) == 0)
        return false;
    else
        return std::is_lvalue_reference_v<std::tuple_element_t<0, std::tuple<Args...>>>;
}

// Emits one session signal with default records and checks that the bridge's
// signal of the same name follows once, with the same record for references.
template <typename... Args>
void checkRelay(const char *name, CELoginManager *session, CMirelChatBridge *bridge,
                void (CELoginManager::*from)(Args...), void (CMirelChatBridge::*to)(Args...))
{
    int hits = 0;
    const void *seen = nullptr;
    const QMetaObject::Connection c =
        QObject::connect(bridge, to, bridge, [&](Args... a) {
            ++hits;
            seen = firstAddress(a...);
        });
    std::tuple<std::decay_t<Args>...> args;
    const void *sent = std::apply([](auto &...a) { return firstAddress(a...); }, args);
    std::apply([&](auto &...a) { emit(session->*from)(a...); }, args);
    QObject::disconnect(c);
    QVERIFY2(hits == 1, name);
    if (firstIsReference<Args...>())
        QVERIFY2(seen == sent, name);
}

} // namespace

class TstMirelChatBridge : public QObject
{
    Q_OBJECT
private slots:
    void everyChatEventRelayed();
    void sessionStateReadThrough();
    void callsWithoutWrapperAnswerLikeNoEngine();
};

void TstMirelChatBridge::everyChatEventRelayed()
{
    CELoginManager *session = CELoginManager::getInstance();
    CMirelChatBridge bridge(session);
    int walked = 0;
#define CHECK_RELAY(name, params)                                                                  \
    checkRelay(#name, session, &bridge, &CELoginManager::name, &CMirelChatBridge::name);          \
    if (QTest::currentTestFailed())                                                                \
        return;                                                                                    \
    ++walked;
    MIREL_CHAT_WINDOW_EVENTS(CHECK_RELAY)
#undef CHECK_RELAY
    QCOMPARE(walked, 11);

    // A bridge without a session hears nothing and does not fail.
    CMirelChatBridge lone(nullptr);
    QVERIFY(!lone.isJoined());
    QVERIFY(lone.groupId().empty());
}

void TstMirelChatBridge::sessionStateReadThrough()
{
    CELoginManager *session = CELoginManager::getInstance();
    CMirelChatBridge bridge(session);
    session->m_groupId = "grpRead";
    session->m_externalInfo = "1234";
    session->m_emUserId = "usrSelf";
    session->m_eConnectFlag = true;
    QCOMPARE(bridge.groupId(), std::string("grpRead"));
    QCOMPARE(bridge.externalInfo(), std::string("1234"));
    QCOMPARE(bridge.emUserId(), std::string("usrSelf"));
    // Joined by the session's word, but with no wrapper there is nobody to ask.
    QVERIFY(!CMirelManager::m_pInstance);
    QVERIFY(!bridge.isJoined());
    session->m_eConnectFlag = false;
    session->m_groupId.clear();
}

void TstMirelChatBridge::callsWithoutWrapperAnswerLikeNoEngine()
{
    QVERIFY(!CMirelManager::m_pInstance);
    CMirelChatBridge bridge(CELoginManager::getInstance());
    QCOMPARE(bridge.getConversationMessageCount("grp"), 0);
    QCOMPARE(bridge.getConversationUnreadMessageCount("grp"), 0);
    QCOMPARE(bridge.getConversationMemberCount("grp"), 0);
    std::vector<em::engine::EMGroupMemberInfo> members;
    QCOMPARE(bridge.getConversationMemberList("grp", members), -1);
    QVERIFY(members.empty());
    QCOMPARE(bridge.refreshConversationMemberList(), -1);
    QCOMPARE(bridge.setPageLength(30), -1);
    QVERIFY(!bridge.sendMessage(0, 0, "grp", "hello"));
    // The out list is cleared, so a caller never gives back a stale pointer.
    std::vector<em::engine::EMMessageBody> stale;
    std::vector<em::engine::EMMessageBody> *list = &stale;
    QCOMPARE(bridge.getConversationMessage("grp", 1, 1, &list), -1);
    QVERIFY(!list);
    bridge.destroyVectorEMMessageBody(nullptr);
}

QTEST_GUILESS_MAIN(TstMirelChatBridge)
#include "tst_mirelchatbridge.moc"
