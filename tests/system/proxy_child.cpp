// Applies a SOCKS5 proxy with a user name through the process-wide proxy
// manager, as the sign-in window does, and then ends as the program ends.
// The first argument stands in for the program's own path: its folder holds
// the deployment file and the forwarder's template. With a second argument
// "now" it ends at once, without running any destructor.
#include "app/networkproxymanager.h"
#include "helpers/userconfigutils.h"

#include <QCoreApplication>
#include <QNetworkProxy>

#include <cstdio>

#include <unistd.h>

using kx_app::helpers::CUserConfigUtils;
using kx_app::models::CNetworkProxyManager;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2)
        return 2;
    CUserConfigUtils::initInstance(argv[1]);
    CUserConfigUtils *config = CUserConfigUtils::getInstance();
    config->setNetworkProxyType(QNetworkProxy::Socks5Proxy);
    config->setNetworkProxyHostName(QStringLiteral("127.0.0.1"));
    config->setNetworkProxyPort(1080);
    config->setNetworkProxyUser(QStringLiteral("u"));
    config->setNetworkProxyPassword(QStringLiteral("p"));

    CNetworkProxyManager *manager = CNetworkProxyManager::getInstance();
    const bool applied = manager->updateProxy();
    std::printf("forwarder: %d\nconfig: %s\n", applied && manager->isForwarderRunning() ? 1 : 0,
                qPrintable(manager->configFilePath()));
    std::fflush(stdout);
    // "now": end at once, without destructors, as the window coordinator does.
    if (argc > 2 && qstrcmp(argv[2], "now") == 0)
        ::_exit(applied ? 0 : 1);
    CUserConfigUtils::releaseInstance();
    return applied ? 0 : 1;
}
