#pragma once

#include <QObject>

namespace kx_app {
namespace models {

// The messaging bridge as the call and sign-in models see it: created once at
// start-up, signed out of the meeting's messaging service at every call end and
// released before the video engine adapter.
class CELoginManager : public QObject
{
    Q_OBJECT
public:
    static CELoginManager *getInstance();
    static void initialize();
    static void releaseinstance();

    // Signs the bridge out of the messaging engine and forgets the signed-in and
    // joined state.
    void logout();

    bool isLoggedIn() const { return m_bLoggedIn; }
    bool isJoined() const { return m_bJoined; }

signals:
    void sigLoggedOut();

private:
    CELoginManager() = default;
    ~CELoginManager() override = default;

    static CELoginManager *s_pInstance;
    bool m_bLoggedIn = false;
    bool m_bJoined = false;
};

} // namespace models
} // namespace kx_app
