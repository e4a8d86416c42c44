/*
 * Builds a column of optional menu entries and turns each click into a signal and a hidden menu.
 * The constructor leaves the layout empty; setMenuItems() fills it and can be called again, since
 * it deletes the old entries before making the requested ones. The unread count is kept apart from
 * the chat entry, so it can be set before, between or after rebuilds. The meeting model is used in
 * two places: to choose the wording of the audio mode entry and to send a speech request.
 */
#include "views/panels/menus/menumorewidget.h"

#include "custom_controls/clickedlabel.h"
#include "models/meetingmodel.h"
#include "views/panels/panelpalette.h"

#include <QDebug>
#include <QPushButton>
#include <QVBoxLayout>

namespace kx_app::views {

using custom_controls::CClickedLabel;

CMenuMoreWidget::CMenuMoreWidget(double scale, models::CMeetingModel *meeting, QWidget *parent)
    : CBaseScaleWgt(parent), m_pMeeting(meeting)
{
    setObjectName(QStringLiteral("CMenuMoreWidget"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_StyledBackground);
    setWindowFlags(windowFlags() | Qt::WindowFlags(0x812));
    m_scale = scale;
    setScaledStyle(QStringLiteral(":/resources/qss/menu-more-widget.qss"));
    m_vLayout = new QVBoxLayout(this);
    m_vLayout->setObjectName(QStringLiteral("m_vLayout"));
    m_vLayout->setSpacing(0);
    m_vLayout->setContentsMargins(0, int(4 * scale), 0, int(4 * scale));
}

CMenuMoreWidget::~CMenuMoreWidget()
{
    qInfo() << "~CMenuMoreWidget";
}

// A count of 3 puts "(3)" in the palette's unread colour after the chat text, while zero or a
// negative count leaves the coloured span blank.
QString CMenuMoreWidget::chatItemText(const QString &chat, int unread)
{
    const QString count = unread >= 1 ? QStringLiteral("(%1)").arg(unread) : QString();
    // The three-argument arg() fills all places in one pass, so a percent sequence inside chat is
    // not taken for a placeholder.
    return QStringLiteral("<html><head/><body><p>%1<span style=\"color:%3; \"> %2</span></p></body></html>")
        .arg(chat, count, panelpalette::unreadCount().name());
}

QPushButton *CMenuMoreWidget::makeItem(const char *objectName, const QString &text)
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(QString::fromLatin1(objectName));
    b->setMinimumWidth(int(130 * m_scale));
    b->setFixedHeight(int(32 * m_scale));
    b->setCursor(Qt::PointingHandCursor);
    m_vLayout->addWidget(b);
    return b;
}

void CMenuMoreWidget::setMenuItems(bool showPic, bool requestSpeak, bool audioMode, bool showMessage,
                                   bool subConf, bool changeDisplayName, bool vote)
{
    m_bShowPic = showPic;
    m_bRequestSpeak = requestSpeak;
    m_bAudioMode = audioMode;
    m_bShowMessage = showMessage;
    m_bSubConf = subConf;
    m_bChangeDisplayName = changeDisplayName;
    m_bVote = vote;
    if (!m_vLayout)
        return;
    // Deletes at once and nulls the member, so that the accessors give null for an absent entry
    // and setUnreadMessageCount() can test for one. The sender would die in mid-signal if this ran
    // straight from an entry's own click, so a rebuild from there has to be queued.
    auto drop = [this](auto *&item) {
        if (item) {
            m_vLayout->removeWidget(item);
            delete item;
            item = nullptr;
        }
    };
    drop(m_showPic);
    drop(m_requestSpeak);
    drop(m_showAudioMode);
    drop(m_showMessage);
    drop(m_showSubConf);
    drop(m_showChangeDisplayName);
    drop(m_showVote);
    if (showPic) {
        m_showPic = makeItem("m_showPic", tr("Show PIP"));
        connect(m_showPic, &QPushButton::clicked, this, &CMenuMoreWidget::slot_clicked_showPic);
    }
    if (requestSpeak) {
        m_requestSpeak = makeItem("m_requestSpeak", tr("Speech Request"));
        connect(m_requestSpeak, &QPushButton::clicked, this, &CMenuMoreWidget::slot_clicked_requestSpeak);
    }
    if (audioMode) {
        // Read only at build time: a nonzero value gives the wording for going to audio, zero the
        // one for going to video, and a later change shows after the next setMenuItems().
        m_videoActive = m_pMeeting->videoActive();
        m_showAudioMode = makeItem("m_showAudioMode", m_videoActive ? tr("Audio Mode") : tr("Switch to video"));
        connect(m_showAudioMode, &QPushButton::clicked, this, &CMenuMoreWidget::slot_clicked_showAudioMode);
    }
    if (showMessage) {
        // A label rather than a button, because the count is coloured with rich text, which
        // QPushButton does not render.
        m_showMessage = new CClickedLabel(this);
        m_showMessage->setObjectName(QStringLiteral("m_showMessage"));
        m_showMessage->setTextFormat(Qt::RichText);
        m_showMessage->setText(chatItemText(tr("Chat"), m_unreadCount));
        m_showMessage->setMinimumWidth(int(130 * m_scale));
        m_showMessage->setFixedHeight(int(32 * m_scale));
        m_showMessage->setCursor(Qt::PointingHandCursor);
        m_vLayout->addWidget(m_showMessage);
        connect(m_showMessage, &CClickedLabel::clicked, this,
                [this](Qt::MouseButton) { slot_clicked_showMessage(); });
    }
    if (subConf) {
        m_showSubConf = makeItem("m_showSubConf", tr("Grouping"));
        connect(m_showSubConf, &QPushButton::clicked, this, &CMenuMoreWidget::slot_clicked_showSubConf);
    }
    if (changeDisplayName) {
        m_showChangeDisplayName = makeItem("m_showChangeDisplayName", tr("Rename"));
        connect(m_showChangeDisplayName, &QPushButton::clicked, this,
                &CMenuMoreWidget::slot_clicked_showChangeDisplayName);
    }
    if (vote) {
        m_showVote = makeItem("m_showVote", tr("Vote"));
        connect(m_showVote, &QPushButton::clicked, this, &CMenuMoreWidget::slot_clicked_showVote);
    }
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    setMinimumWidth(int(130 * m_scale));
}

void CMenuMoreWidget::setUnreadMessageCount(int count)
{
    m_unreadCount = count;
    // The count may change while the menu is open.
    if (m_showMessage)
        m_showMessage->setText(chatItemText(tr("Chat"), m_unreadCount));
    update();
}

void CMenuMoreWidget::slot_clicked_showPic()
{
    emit signal_clicked_showPic();
    // Directly connected receivers have already run by now, so none of them may delete the menu
    // outright.
    hide();
}

void CMenuMoreWidget::slot_clicked_requestSpeak()
{
    m_pMeeting->requestToSpeak();
    // Queued on this object, so receivers run from the event loop after the menu has hidden, and
    // the call is dropped if the menu is destroyed first.
    QMetaObject::invokeMethod(this, [this] { emit signal_clicked_requestSpeak(); }, Qt::QueuedConnection);
    hide();
}

void CMenuMoreWidget::slot_clicked_showAudioMode()
{
    emit signal_clicked_showAudioMode();
    hide();
}

void CMenuMoreWidget::slot_clicked_showMessage()
{
    emit signal_clicked_showMessage();
    hide();
}

void CMenuMoreWidget::slot_clicked_showSubConf()
{
    emit signal_clicked_showSubConf();
    hide();
}

void CMenuMoreWidget::slot_clicked_showChangeDisplayName()
{
    emit signal_clicked_changeDisplayName();
    hide();
}

void CMenuMoreWidget::slot_clicked_showVote()
{
    qInfo() << "slot_clicked_showVote";
    emit signal_clicked_showVote();
    hide();
}

} // namespace kx_app::views
