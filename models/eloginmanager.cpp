#include "models/eloginmanager.h"

#include <QtDebug>

namespace kx_app {
namespace models {

CELoginManager *CELoginManager::s_pInstance = nullptr;

CELoginManager *CELoginManager::getInstance()
{
    if (!s_pInstance)
        s_pInstance = new CELoginManager;
    return s_pInstance;
}

void CELoginManager::initialize()
{
    qInfo();
    getInstance();
}

void CELoginManager::releaseinstance()
{
    qInfo();
    delete s_pInstance;
    s_pInstance = nullptr;
}

void CELoginManager::logout()
{
    qInfo() << "loggedIn:" << m_bLoggedIn << ", joined:" << m_bJoined;
    m_bLoggedIn = false;
    m_bJoined = false;
    emit sigLoggedOut();
}

} // namespace models
} // namespace kx_app
