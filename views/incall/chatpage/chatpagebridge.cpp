#include "views/incall/chatpage/chatpagebridge.h"

#include <QDebug>
#include <QMetaMethod>
#include <QSet>
#include <QVariant>
#include <QWidget>

#include "views/chat/chatdlg.h"

namespace kx_app::views {

namespace {
void reportMissing(const QByteArray &what)
{
    static QSet<QByteArray> reported;
    if (reported.contains(what))
        return;
    reported.insert(what);
    qInfo() << "chat window does not offer" << what;
}
// Whether the chat window offers a slot or invokable of this normalised
// signature; asked first so that a missing one is reported once, quietly.
bool offers(const char *signature)
{
    const QMetaObject *mo = CChatDlg::getInstance()->metaObject();
    if (mo->indexOfMethod(QMetaObject::normalizedSignature(signature).constData()) >= 0)
        return true;
    reportMissing(signature);
    return false;
}
} // namespace

QWidget *CChatPageBridge::chatWindow() { return CChatDlg::getInstance(); }

bool CChatPageBridge::chatWindowVisible() { return chatWindow()->isVisible(); }

bool CChatPageBridge::invoke(const char *method, bool *result)
{
    QWidget *chat = chatWindow();
    const QMetaObject *mo = chat->metaObject();
    for (int i = 0; i < mo->methodCount(); ++i) {
        const QMetaMethod m = mo->method(i);
        if (m.name() != method || m.parameterCount() != 0)
            continue;
        if (result && m.returnType() == QMetaType::Bool)
            return m.invoke(chat, Qt::DirectConnection, Q_RETURN_ARG(bool, *result));
        return m.invoke(chat, Qt::DirectConnection);
    }
    reportMissing(method);
    return false;
}

bool CChatPageBridge::isMerged()
{
    // The merged flag: a property or an invokable getter, whichever the chat offers.
    const QVariant v = chatWindow()->property("inLayout");
    if (v.isValid())
        return v.toBool();
    bool merged = false;
    if (invoke("isInLayout", &merged))
        return merged;
    return false;
}

void CChatPageBridge::setInlayoutButtonEnabled(bool enabled)
{
    if (offers("setInlayoutButtonEnabled(bool)"))
        QMetaObject::invokeMethod(chatWindow(), "setInlayoutButtonEnabled", Qt::DirectConnection, Q_ARG(bool, enabled));
}

void CChatPageBridge::setOutLayout() { invoke("setOutLayout"); }

void CChatPageBridge::updateQss(double scale)
{
    if (offers("updateQss(double)"))
        QMetaObject::invokeMethod(chatWindow(), "updateQss", Qt::DirectConnection, Q_ARG(double, scale));
}

void CChatPageBridge::close()
{
    if (!invoke("on_pBt_close_clicked"))
        chatWindow()->hide();
}

void CChatPageBridge::emitInlayoutSignal(bool in)
{
    if (offers("emitInlayoutSignal(bool)"))
        QMetaObject::invokeMethod(chatWindow(), "emitInlayoutSignal", Qt::DirectConnection, Q_ARG(bool, in));
}

void CChatPageBridge::updateScaleAndCenter() { invoke("updateScaleAndCenter"); }

bool CChatPageBridge::isChatHotShown()
{
    bool shown = false;
    invoke("isChatHotShown", &shown);
    return shown;
}

bool CChatPageBridge::connectSignal(const char *signal, QObject *receiver, const char *slot)
{
    QWidget *chat = chatWindow();
    const int si = chat->metaObject()->indexOfSignal(signal);
    const int ri = receiver->metaObject()->indexOfMethod(slot);
    if (si < 0 || ri < 0) {
        reportMissing(signal);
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
