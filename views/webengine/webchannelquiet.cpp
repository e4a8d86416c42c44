#include "views/webengine/webchannelquiet.h"

#include <QEvent>
#include <QPointer>
#include <QWebChannel>

namespace kx_app::views {

namespace {

const char *const kPublisherClass = "QMetaObjectPublisher";

class CWebChannelQuietFilter : public QObject
{
public:
    explicit CWebChannelQuietFilter(QWebChannel *channel)
        : QObject(channel)
        , m_channel(channel)
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Blocked by its owner: leave the channel as it was set.
        if (event->type() == QEvent::Timer && m_channel && !m_channel->blockUpdates()) {
            Q_UNUSED(watched)
            // Blocking stops the repeating timer and keeps what is pending;
            // unblocking sends it now. The tick that follows finds no timer
            // of its own and does nothing.
            m_channel->setBlockUpdates(true);
            m_channel->setBlockUpdates(false);
        }
        return false;
    }

private:
    QPointer<QWebChannel> m_channel;
};

} // namespace

bool keepWebChannelQuietWhenIdle(QWebChannel *channel)
{
    if (!channel)
        return false;
    for (QObject *child : channel->children()) {
        if (qstrcmp(child->metaObject()->className(), kPublisherClass) == 0) {
            child->installEventFilter(new CWebChannelQuietFilter(channel));
            return true;
        }
    }
    return false;
}

} // namespace kx_app::views
