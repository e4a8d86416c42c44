/*
 * Switches between a full chat bar and a small button that stands in for it, and keeps the one in
 * use at the same spot over the video area. Incoming slots re-emit as signals that the bar is
 * connected to. Expanding and folding both go through slot_showFlag(), which also tells the chat
 * window.
 */
#include "views/chat/hot/chathotgroup.h"

#include "views/chat/chatdlg.h"
#include "views/chat/hot/chathot.h"
#include "views/chat/hot/popupbutton.h"

CChatHotGroup::CChatHotGroup(QWidget *parent, kx_app::views::CChatDlg *chat)
    : QObject(parent), m_parent(parent), m_chat(chat)
{
    m_bar = new CChatHot(parent);
    m_bar->setChatWindow(chat);
    connect(this, &CChatHotGroup::signal_ConfChatOptions, m_bar, &CChatHot::slot_ConfChatOptions);
    connect(this, &CChatHotGroup::signal_hotMessageInfo, m_bar, &CChatHot::slot_hotMessageInfo);
    connect(this, &CChatHotGroup::signal_select_atlenterkey, m_bar, &CChatHot::slot_select_atlenterkey);
    connect(m_bar, &CChatHot::signal_showFlag, this, &CChatHotGroup::slot_showFlag);
    m_popUp = new CPopUpButton(parent);
    connect(m_popUp, &CPopUpButton::signal_clicked, this, &CChatHotGroup::slot_PopUp_clicked);
}

CChatHotGroup::~CChatHotGroup()
{
    // Deleting a widget takes it off its Qt parent's list, so the parent will not delete it again.
    delete m_bar;
    delete m_popUp;
}

void CChatHotGroup::show()
{
    if (m_bExpanded) {
        m_bar->show();
        m_popUp->hide();
    } else {
        m_popUp->show();
        m_bar->hide();
    }
}

void CChatHotGroup::hide()
{
    m_bar->hide();
    m_popUp->hide();
}

// Only stores the scale; it takes effect the next time placeShown() runs.
void CChatHotGroup::updateScale(double scale)
{
    m_scale = scale > 0 ? scale : 1.0;
}

void CChatHotGroup::updatePosition(QWidget *videoArea)
{
    // A null area is stored too, and keeps slot_showFlag() from showing anything.
    m_videoArea = videoArea;
    if (!videoArea)
        return;
    placeShown();
}

// Needs a non-null m_videoArea, which both callers check.
void CChatHotGroup::placeShown()
{
    if (m_bExpanded) {
        m_bar->updatePosition(m_videoArea, m_scale);
        return;
    }
    // The button is rescaled first because its height goes into the target.
    if (m_scale != m_popUp->scale()) {
        m_popUp->setScale(m_scale);
        m_popUp->onScreenChanged();
    }
    const QPoint g = m_videoArea->mapToGlobal(QPoint(0, 0));
    QPoint target(g.x() + 24, int(m_videoArea->height() * 0.8) - m_popUp->height() + g.y());
    if (m_popUp->parentWidget() && !m_popUp->isWindow())
        target = m_popUp->parentWidget()->mapFromGlobal(target);
    m_popUp->move(target);
    m_popUp->update();
}

void CChatHotGroup::setParentWidget(QWidget *parent)
{
    // Giving a widget a new parent hides it and makes it a child, so show() and updatePosition()
    // must follow.
    m_bar->setParent(parent);
    m_popUp->setParent(parent);
}

void CChatHotGroup::slot_ConfChatOptions(kx::engine::KXConfChatOptions options)
{
    emit signal_ConfChatOptions(options);
}

void CChatHotGroup::slot_hotMessageInfo(em::engine::EMMessageBody message)
{
    emit signal_hotMessageInfo(message);
}

void CChatHotGroup::slot_select_atlenterkey(bool flag)
{
    emit signal_select_atlenterkey(flag);
}

void CChatHotGroup::slot_changdeConversation(QString strName, QString strEMUserId)
{
    m_bar->setConversationName(strName, strEMUserId);
}

void CChatHotGroup::slot_PopUp_clicked()
{
    if (!m_bExpanded)
        slot_showFlag(true);
}

void CChatHotGroup::slot_showFlag(bool flag)
{
    if (flag == m_bExpanded)
        return;
    // The state is set before the chat window is told, so a call back with the same flag returns
    // at once.
    m_bExpanded = flag;
    if (m_chat)
        m_chat->setChatHotShown(flag);
    // Without a video area only the state is kept; a later show() uses it.
    if (!m_videoArea)
        return;
    show();
    placeShown();
}
