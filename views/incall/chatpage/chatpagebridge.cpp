#include "views/incall/chatpage/chatpagebridge.h"

#include <QDebug>
#include <QMetaMethod>
#include <QWidget>

#include "views/chat/chatdlg.h"

namespace kx_app::views {

namespace {
CChatPageBridge::ChatWindowSource &handedSource()
{
    static CChatPageBridge::ChatWindowSource source = nullptr;
    return source;
}

CChatDlg *chat() { return handedSource()(); }
} // namespace

void CChatPageBridge::setChatWindowSource(ChatWindowSource source) { handedSource() = source; }

QWidget *CChatPageBridge::chatWindow() { return chat(); }

bool CChatPageBridge::chatWindowVisible() { return chat()->isVisible(); }

bool CChatPageBridge::isMerged() { return CChatDlg::m_bInlayout; }

void CChatPageBridge::setInlayoutButtonEnabled(bool enabled) { chat()->setInlayoutButtonEnabled(enabled); }

void CChatPageBridge::setOutLayout() { chat()->setOutLayout(); }

void CChatPageBridge::updateQss(double scale) { chat()->updateQss(scale); }

void CChatPageBridge::close() { chat()->on_pBt_close_clicked(); }

void CChatPageBridge::emitInlayoutSignal(bool in) { chat()->emitInlayoutSignal(in); }

void CChatPageBridge::updateScaleAndCenter() { chat()->updateScaleAndCenter(); }

bool CChatPageBridge::isChatHotShown() { return chat()->isChatHotShown(); }

bool CChatPageBridge::connectSignal(const char *signal, QObject *receiver, const char *slot)
{
    QWidget *chat = chatWindow();
    const int si = chat->metaObject()->indexOfSignal(signal);
    const int ri = receiver->metaObject()->indexOfMethod(slot);
    if (si < 0 || ri < 0) {
        qWarning() << "no such chat signal or receiver slot:" << signal << slot;
        return false;
    }
    return QObject::connect(chat, chat->metaObject()->method(si), receiver, receiver->metaObject()->method(ri),
                            Qt::UniqueConnection);
}

bool CChatPageBridge::disconnectSignal(const char *signal, QObject *receiver, const char *slot)
{
    QWidget *chat = chatWindow();
    const int si = chat->metaObject()->indexOfSignal(signal);
    const int ri = receiver->metaObject()->indexOfMethod(slot);
    if (si < 0 || ri < 0)
        return false;
    return QObject::disconnect(chat, chat->metaObject()->method(si), receiver, receiver->metaObject()->method(ri));
}

} // namespace kx_app::views
