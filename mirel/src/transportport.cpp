// The engine's calls into the process-wide websocket connection.
#include "protoengine.h"
#include "wstransport.h"

namespace em {
namespace engine {

int EMTransportPort::connect(const std::string &host, const std::string &path, int port)
{
    // The C strings point into the caller's host and path, so they hold only while those strings
    // live unchanged.
    return EMWebsocketClient::instance().connect(host.c_str(), path.c_str(), port);
}

void EMTransportPort::send(EMWebsocketMsgPtr msg)
{
    // msg came in by value, so moving it on leaves the caller's own pointer intact.
    EMWebsocketClient::instance().sendMsg(std::move(msg));
}

void EMTransportPort::start()
{
    EMWebsocketClient::instance().start();
}

void EMTransportPort::stop()
{
    EMWebsocketClient::instance().stop();
}

void EMTransportPort::clear()
{
    EMWebsocketClient::instance().clear();
}

void EMTransportPort::setReceiver(EMThread *receiver)
{
    EMWebsocketClient::instance().setReceiver(receiver);
}

void EMTransportPort::setSecure(bool on)
{
    EMWebsocketClient::instance().setSecure(on);
}

void EMTransportPort::setRootCA(const char *path)
{
    EMWebsocketClient::instance().setRootCA(path);
}

void EMTransportPort::setForwardLibraryLog(bool on)
{
    // Called on the class, not on instance() as in the methods above: this switch needs no client
    // object and does not fetch one here.
    EMWebsocketClient::setForwardLibraryLog(on);
}

} // namespace engine
} // namespace em
