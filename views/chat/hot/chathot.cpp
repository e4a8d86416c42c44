/*
 * Paints the newest chat messages as rows that fade out over the meeting video, and runs the strip
 * of controls below them. addHotMessage() puts a row in m_entries, the timer lowers its life, and
 * paintEvent() draws a copy of the list and records where failed rows can be clicked. Typed text
 * goes out through the chat window, whose signals mark or clear a row by its number. m_mutex
 * guards m_entries and is not recursive, so it must be released before entries() or the chat
 * window is called. Permission and input mode together decide which controls show.
 */
#include "views/chat/hot/chathot.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtDebug>

#include "app/linguist.h"
#include "app/windowtitles.h"
#include "helpers/peertext.h"
#include "helpers/userconfigutils.h"
#include "views/chat/chatdlg.h"
#include "views/chat/chatpalette.h"
#include "views/chat/emoji/chatemoji.h"
#include "views/chat/hot/inputedit.h"
#include "views/chat/target/searchnamedlg.h"
#include "views/common/seethroughshape.h"

using kx_app::views::CChatDlg;
using kx_app::views::CChatMessageInfo;

namespace {
QPushButton *button(const char *name, int side, QWidget *parent)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(side, side);
    b->setCursor(Qt::PointingHandCursor);
    // Without a focus policy the buttons leave the keyboard in the input field when they are
    // clicked.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

CChatHot::CChatHot(QWidget *parent) : CBaseScaleWgt(parent)
{
    // setParent() can reset the window type, so the Tool and frameless flags are added after it.
    setParent(parent);
    setObjectName(QStringLiteral("CChatHot"));
    kx_app::CWindowTitleKeeper::setPurpose(this, tr("Chat messages"));
    setAttribute(Qt::WA_TranslucentBackground);
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
    // A message arriving must not take the focus: under a window manager that
    // would close an open menu or interrupt what the user types.
    setAttribute(Qt::WA_ShowWithoutActivating);
    // Non-zero means Ctrl+Enter sends and plain Enter does not; eventFilter() reads it. Without a
    // configuration object it stays 0.
    if (auto *cfg = kx_app::helpers::CUserConfigUtils::getInstance())
        m_ctrlEnterMode = cfg->getEnterSendMessageFlag();

    m_widget_bottom = new QWidget(this);
    m_widget_bottom->setObjectName(QStringLiteral("m_widget_bottom"));
    m_widget_bottom->setAttribute(Qt::WA_StyledBackground);
    m_widget_bottom->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_widget_bottom->setFixedHeight(32);
    auto *bottom = new QHBoxLayout(m_widget_bottom);
    bottom->setSpacing(12);
    bottom->setContentsMargins(10, 4, 10, 4);
    m_emoji = button("m_emoji", 24, m_widget_bottom);
    m_message = button("m_message", 24, m_widget_bottom);
    m_searchwidget = new QWidget(m_widget_bottom);
    m_searchwidget->setObjectName(QStringLiteral("m_searchwidget"));
    m_searchwidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    m_searchwidget->setFixedHeight(24);
    auto *search = new QHBoxLayout(m_searchwidget);
    search->setSpacing(0);
    search->setContentsMargins(0, 0, 0, 0);
    m_edit = new QLineEdit(m_searchwidget);
    m_edit->setObjectName(QStringLiteral("m_edit"));
    m_edit->setReadOnly(true);
    m_edit->setFixedSize(80, 24);
    m_search = button("m_search", 18, m_searchwidget);
    search->addWidget(m_edit);
    search->addWidget(m_search);
    m_input = new CInputEdit(m_widget_bottom);
    m_input->setObjectName(QStringLiteral("m_input"));
    m_input->setFixedSize(200, 24);
    m_input->setMaxLength(18);
    m_des = new QLabel(m_widget_bottom);
    m_des->setObjectName(QStringLiteral("m_des"));
    m_des->setFixedSize(200, 24);
    m_line = new QFrame(m_widget_bottom);
    m_line->setObjectName(QStringLiteral("m_line"));
    m_line->setFrameShape(QFrame::VLine);
    m_line->setFrameShadow(QFrame::Sunken);
    m_line->setFixedWidth(1);
    m_back = button("m_back", 24, m_widget_bottom);
    for (QWidget *w : {static_cast<QWidget *>(m_emoji), static_cast<QWidget *>(m_message), m_searchwidget,
                       static_cast<QWidget *>(m_input), static_cast<QWidget *>(m_des),
                       static_cast<QWidget *>(m_line), static_cast<QWidget *>(m_back)})
        bottom->addWidget(w);

    auto *v = new QVBoxLayout(this);
    v->setSpacing(0);
    v->setContentsMargins(0, 0, 0, 0);
    // This stretch holds the strip at the bottom and leaves free the space in which paintEvent()
    // draws the rows.
    v->addSpacerItem(new QSpacerItem(0, 20, QSizePolicy::Preferred, QSizePolicy::Expanding));
    auto *h = new QHBoxLayout;
    h->setSpacing(0);
    h->setContentsMargins(0, 0, 0, 0);
    h->addWidget(m_widget_bottom);
    h->addSpacerItem(new QSpacerItem(20, 0, QSizePolicy::Expanding, QSizePolicy::Preferred));
    v->addLayout(h);
    setFixedSize(800, 400);
    m_input->setPlaceholderText(tr("Send message..."));
    m_des->setText(tr("Publicly Only"));
    setScaledStyle(QStringLiteral(":/resources/qss/chat/chathot.qss"));

    m_timer = new QTimer(this);
    m_timer->setInterval(2000);
    connect(m_timer, &QTimer::timeout, this, &CChatHot::slot_timeout);
    m_input->installEventFilter(this);
    m_edit->installEventFilter(this);
    connect(m_back, &QPushButton::clicked, this, &CChatHot::slot_buttonback);
    connect(m_emoji, &QPushButton::clicked, this, &CChatHot::slot_buttonemoji);
    connect(m_search, &QPushButton::clicked, this, &CChatHot::slot_buttonsearch);
    connect(m_message, &QPushButton::clicked, this, &CChatHot::slot_buttonmessage);
    connect(kx_app::models::CLinguist::getInstance(), &kx_app::models::CLinguist::sigLanguageChanged, this,
            &CChatHot::slotOnLanguageChanged);
    kx_app::views::CSeeThroughShape::attach(this);
}

CChatHot::~CChatHot()
{
    m_timer->stop();
    delete m_timer;
    m_timer = nullptr;
    // Deleting the dialogs here, while the members still exist, lets their destroyed handlers
    // clear the pointers.
    delete m_searchDlg;
    delete m_emojiDlg;
}

QWidget *CChatHot::part(const char *objectName) const
{
    return findChild<QWidget *>(QLatin1String(objectName));
}

// Returns a copy taken under the lock, so callers can walk the list while it changes. Calling this
// with m_mutex already held would deadlock.
QVector<CChatHot::Entry> CChatHot::entries() const
{
    QMutexLocker lock(&m_mutex);
    return m_entries;
}

bool CChatHot::timerRunning() const
{
    return m_timer && m_timer->isActive();
}

void CChatHot::setChatWindow(CChatDlg *chat)
{
    // The former window is disconnected first; otherwise its outcomes would still mark rows here,
    // where message numbers are matched without regard to their window.
    if (m_chat)
        disconnect(m_chat, nullptr, this, nullptr);
    m_chat = chat;
    if (!chat)
        return;
    connect(chat, &CChatDlg::signal_sendMessageStatus, this, &CChatHot::slot_sendMessageStatus);
    connect(chat, &CChatDlg::signal_resendGoingOut, this, &CChatHot::slot_resendGoingOut);
}

void CChatHot::slot_hotMessageInfo(em::engine::EMMessageBody message)
{
    // A message with no sender name or no content gets no row, and neither does one that comes
    // while there is no chat window to fill in its details.
    if (message.name.empty() || message.content.empty())
        return;
    if (!m_chat)
        return;
    CChatMessageInfo info;
    m_chat->fillMessageInfo(message, info);
    addHotMessage(info);
}

void CChatHot::addHotMessage(CChatMessageInfo info)
{
    // A row starts with life 10, and already failed if its status is 3. The text field keeps the
    // whole content for a resend, because the painted content may be shortened below.
    Entry e{info, 10, info.content, info.status == 3};
    // Content of 18 or more characters is cut and then padded with dots to 21, so an 18-character
    // cut ends in three dots. Shorter content is painted at full length.
    if (e.info.content.size() >= 18)
        e.info.content = kx_app::helpers::cutText(e.info.content, 18).leftJustified(21, QLatin1Char('.'));
    e.info.content = kx_app::helpers::neutraliseBidiControls(e.info.content);
    {
        QMutexLocker lock(&m_mutex);
        m_entries.append(e);
        // At most five rows are kept. The list grows by one per call, so dropping the oldest once
        // is enough, and a failed row is dropped like the others.
        if (m_entries.size() > 5)
            m_entries.removeFirst();
    }
    update();
    // A running timer is left alone, since restarting it at each message would keep putting off
    // the fading of older rows.
    if (!m_timer->isActive())
        m_timer->start();
}

// One tick every two seconds takes 2 from each live row's life: 10, 8, 6, 4, 2, 0. A row is
// therefore removed on its fifth tick, about 8 to 10 seconds after it came, depending on where in
// the interval it arrived.
void CChatHot::slot_timeout()
{
    {
        QMutexLocker lock(&m_mutex);
        // A failed message does not fade: it waits for its resend.
        for (Entry &e : m_entries) {
            if (e.life > 0 && !e.failed)
                e.life -= 2;
        }
        // Going backwards keeps the remaining indexes valid while rows are removed.
        for (int i = m_entries.size() - 1; i >= 0; --i) {
            if (m_entries.at(i).life <= 0)
                m_entries.remove(i);
        }
    }
    update();
    // entries() takes the lock itself, so this check has to stay outside the block above. A failed
    // row keeps the list filled and thus the timer running.
    if (entries().isEmpty() && m_timer->isActive())
        m_timer->stop();
}

// Splits the sender part of a row into three texts. Only an own private message has a prefix, and
// its name is then the receiver's; in the other cases the name is the sender's. With the order
// used by paintEvent() the results look like "You (Private) Anna : hello", "Anna (Private) :
// hello" and, for a group, "Anna : hello".
void CChatHot::rowTexts(const CChatMessageInfo &info, QString &prefix, QString &name, QString &suffix)
{
    // A conversation is private unless its id begins with "grp", so an empty id counts as private
    // too.
    const bool isPrivate = !QString::fromStdString(info.groupId).startsWith(QLatin1String("grp"));
    prefix.clear();
    suffix.clear();
    if (info.direction == 1 && isPrivate) {
        prefix = tr("You");
        name = kx_app::helpers::peerName(QString::fromStdString(info.receiveName));
        suffix = tr(" (Private) ");
    } else {
        name = kx_app::helpers::peerName(info.name);
        if (info.direction != 1 && isPrivate)
            suffix = tr(" (Private) ");
    }
}

// Adds up the parts that paintEvent() draws, so both must change together. Each emoji counts as 30
// scaled pixels, the name at most 200, and the last 20 are the side margins of 10 each. At scale 1
// a row with two emoji takes 60 + 20 = 80 pixels plus its texts. The failure mark is added by the
// caller.
int CChatHot::rowWidth(const CChatMessageInfo &info, const QFontMetrics &fm, double s)
{
    QString prefix, name, suffix;
    rowTexts(info, prefix, name, suffix);
    int emoji = 0;
    QString plain;
    for (const auto &p : kx_app::views::splitChatText(info.content, CChatDlg::emojiTable())) {
        if (p.emoji >= 0)
            ++emoji;
        else
            plain += p.text;
    }
    return int(30 * emoji * s) + fm.horizontalAdvance(plain) + (prefix.isEmpty() ? 0 : fm.horizontalAdvance(prefix))
           + qMin(fm.horizontalAdvance(name), int(200 * s)) + fm.horizontalAdvance(QStringLiteral(" : "))
           + (suffix.isEmpty() ? 0 : fm.horizontalAdvance(suffix)) + int(20 * s);
}

void CChatHot::paintEvent(QPaintEvent *)
{
    const double s = m_scale;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QFont font = p.font();
    // A font pixel size must be above zero, hence the lower limit for very small scales.
    font.setPixelSize(qMax(1, int(14 * s)));
    p.setFont(font);
    const QFontMetrics fm(font);
    // Painting works on a copy, so the lock is not held while drawing.
    const QVector<Entry> copy = entries();
    // The clickable areas are rebuilt on each paint, so they follow rows that have moved up or
    // gone.
    m_resendAreas.clear();
    const QString resendText = tr("Resend");
    // Rows are laid out from the strip upwards, newest first, one every 40 scaled pixels. With a
    // height of 400, a strip of 32 and scale 1, y starts at 368: the newest row spans 328 to 358
    // and the next one 288 to 318.
    double y = height() - m_widget_bottom->height();
    const double boxCap = 200 * (s > 0 ? s : 1.0);
    for (int i = copy.size() - 1; i >= 0; --i) {
        const Entry &e = copy.at(i);
        if (e.life <= 0)
            continue;
        // Life sets only the opacity of the background: 10 gives an alpha of 200, and 2 gives 40.
        // The text keeps its colour until the row goes.
        const double alpha = e.life / 10.0;
        QString prefix, name, suffix;
        rowTexts(e.info, prefix, name, suffix);
        // A failed row ends in a red mark and the resend link.
        const double mark = e.failed ? 6 * s + 16 * s + 6 * s + fm.horizontalAdvance(resendText) : 0;
        const int w = rowWidth(e.info, fm, s) + int(mark);
        const QRectF row(0, y - 40 * s, w, 30 * s);
        QPainterPath path;
        path.addRoundedRect(row, 6, 6);
        p.fillPath(path, QColor(0, 0, 0, int(alpha * 200)));
        QRectF area = row.adjusted(10 * s, 5 * s, -10 * s, -5 * s);
        double left = area.left();
        // Draws one text at left and moves left past it, so the order of the calls is the order on
        // screen. A text wider than boxCap is shortened with an ellipsis, which keeps a long name
        // within the width that rowWidth() allowed for it.
        auto segment = [&](const QString &text) {
            if (text.isEmpty())
                return;
            const int advance = fm.horizontalAdvance(text);
            const double bw = qMin<double>(advance, boxCap);
            const QString shown = advance > boxCap ? fm.elidedText(text, Qt::ElideRight, int(bw)) : text;
            p.drawText(QRectF(left, area.top(), bw + 1, area.height()), Qt::AlignLeft | Qt::AlignVCenter, shown);
            left += bw;
        };
        p.setPen(kx_app::views::chatpalette::hotSender());
        // For an own private message the suffix comes before the name, so that it follows "You"
        // and not the receiver.
        if (!prefix.isEmpty()) {
            segment(prefix);
            segment(suffix);
            segment(name);
        } else {
            segment(name);
            segment(suffix);
        }
        segment(QStringLiteral(" : "));
        p.setPen(Qt::white);
        // Text pieces are drawn as text; only emoji of the table become pictures.
        for (const auto &piece : kx_app::views::splitChatText(e.info.content, CChatDlg::emojiTable())) {
            if (piece.emoji < 0) {
                const int tw = fm.horizontalAdvance(piece.text);
                p.drawText(QRectF(left, area.top(), tw, area.height()), Qt::AlignLeft | Qt::AlignVCenter,
                           piece.text);
                left += tw;
            } else {
                const QRectF img(left, area.top() + 4 * s, 16 * s, 16 * s);
                // An empty source rectangle means the whole picture, scaled into the target.
                p.drawPixmap(img, QPixmap(kx_app::views::chatEmojiPicture(piece.emoji)), QRectF());
                left += 16 * s;
            }
        }
        if (e.failed) {
            const QRectF dot(left + 6 * s, area.center().y() - 8 * s, 16 * s, 16 * s);
            p.setPen(Qt::NoPen);
            p.setBrush(kx_app::views::chatpalette::failedMark());
            p.drawEllipse(dot);
            p.setPen(Qt::white);
            p.drawText(dot, Qt::AlignCenter, QStringLiteral("!"));
            const QRectF link(dot.right() + 6 * s, area.top(), fm.horizontalAdvance(resendText), area.height());
            QFont underlined = font;
            underlined.setUnderline(true);
            p.setFont(underlined);
            p.setPen(kx_app::views::chatpalette::hotSender());
            p.drawText(link, Qt::AlignLeft | Qt::AlignVCenter, resendText);
            p.setFont(font);
            // The dot, the link and the gap between them form one clickable area, stored under the
            // message number for mousePressEvent().
            m_resendAreas.insert(e.info.num, dot.united(link));
        }
        y -= 40 * s;
    }
}

// The library's outcome of an own message: a failure marks its row, a later
// success (it went out after all) clears the mark.
void CChatHot::slot_sendMessageStatus(int num, bool success)
{
    // Only positive numbers identify a message here.
    if (num <= 0)
        return;
    bool changed = false;
    {
        QMutexLocker lock(&m_mutex);
        for (Entry &e : m_entries) {
            // Rows already in the reported state are skipped, so a repeated outcome does not renew
            // their life. A real change sets life back to 10: a row that failed at life 4 and then
            // succeeds fades again from the start.
            if (e.info.num != num || e.info.direction != 1 || e.failed == !success)
                continue;
            e.failed = !success;
            e.life = 10;
            changed = true;
        }
    }
    if (changed) {
        update();
        if (!m_timer->isActive())
            m_timer->start();
    }
}

void CChatHot::slot_resendGoingOut(int num)
{
    bool changed = false;
    {
        QMutexLocker lock(&m_mutex);
        for (Entry &e : m_entries) {
            if (e.info.num == num && e.info.direction == 1 && e.failed) {
                e.failed = false;
                e.life = 10;
                changed = true;
            }
        }
    }
    if (changed) {
        // The area goes at once, not at the next paint, so a click in between cannot send the
        // message a second time.
        m_resendAreas.remove(num);
        update();
        if (!m_timer->isActive())
            m_timer->start();
    }
}

// The failed message goes out again through the chat window, as the same
// message; its outcome marks the row again.
void CChatHot::resend(int num)
{
    // The data is copied out under the lock and used after it is released, because the chat window
    // may report back at once to slots that take the same lock.
    QString conversation, text;
    {
        QMutexLocker lock(&m_mutex);
        for (Entry &e : m_entries) {
            if (e.info.num != num || !e.failed)
                continue;
            // The mark is cleared before the message is handed over, so a failure reported during
            // that call is not overwritten.
            e.failed = false;
            conversation = QString::fromStdString(e.info.groupId);
            text = e.text;
            break;
        }
    }
    m_resendAreas.remove(num);
    update();
    if (!text.isEmpty() && m_chat)
        m_chat->resendMessage(num, conversation, text);
}

void CChatHot::mousePressEvent(QMouseEvent *event)
{
    for (auto it = m_resendAreas.cbegin(); it != m_resendAreas.cend(); ++it) {
        if (it.value().contains(event->pos())) {
            // resend() removes this entry from the hash, which makes the iterator invalid; the
            // loop has to end here.
            resend(it.key());
            event->accept();
            return;
        }
    }
    CBaseScaleWgt::mousePressEvent(event);
}

void CChatHot::sendInput()
{
    if (m_chat)
        m_chat->sendHotMessage(m_input->text());
    m_input->clear();
}

// Handles three cases: the send key in the input field, a click on the conversation field, and a
// picker or chooser that loses activation. Other events go to the base class.
bool CChatHot::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_input && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            const Qt::KeyboardModifiers mods = key->modifiers();
            // Ctrl is tested first. Ctrl+Enter sends only in Ctrl+Enter mode, but is consumed in
            // both modes.
            if (mods & Qt::ControlModifier) {
                if (m_ctrlEnterMode)
                    sendInput();
                return true;
            }
            // Enter on the number pad carries KeypadModifier and counts as plain Enter.
            // Shift+Enter and similar combinations are passed on.
            if (mods != Qt::NoModifier && !(mods & Qt::KeypadModifier))
                return CBaseScaleWgt::eventFilter(watched, event);
            if (!m_ctrlEnterMode)
                sendInput();
            return true;
        }
    }
    // The field is read-only, so a press on it opens the chooser just as the button beside it
    // does.
    if (watched == m_edit && event->type() == QEvent::MouseButtonPress) {
        slot_buttonsearch();
        return true;
    }
    if (event->type() == QEvent::WindowDeactivate) {
        if (watched && watched == m_emojiDlg) {
            QWidget *w = m_emojiDlg;
            // The pointer is cleared before close(), so another deactivation during closing no
            // longer matches, and the next click on the button creates a new dialog.
            m_emojiDlg = nullptr;
            w->close();
            return true;
        }
        if (watched && watched == m_searchDlg) {
            QWidget *w = m_searchDlg;
            m_searchDlg = nullptr;
            w->close();
            return true;
        }
    }
    return CBaseScaleWgt::eventFilter(watched, event);
}

void CChatHot::slot_buttonemoji()
{
    if (!m_emojiDlg) {
        QWidget *dlg = m_chat ? m_chat->createEmojiDlg(m_scale) : nullptr;
        if (!dlg)
            return;
        dlg->installEventFilter(this);
        // Changing the parent hides a widget, so show() must come after this.
        dlg->setParent(this, Qt::SplashScreen | Qt::FramelessWindowHint);
        // The comparison matters because the event filter may already have let go of this picker
        // and a newer one may be open; the late end of the old one must not clear the new pointer.
        connect(dlg, &QObject::destroyed, this, [this, dlg] {
            if (m_emojiDlg == dlg)
                m_emojiDlg = nullptr;
        });
        m_emojiDlg = dlg;
    }
    m_emojiDlg->show();
    m_emojiDlg->activateWindow();
    const QPoint bar = mapToGlobal(QPoint(0, 0));
    // Puts the picker's lower edge 20 pixels above the emoji button. With the bar at y 300, the
    // strip at 368, the button at 4 and a picker 200 high, y is 300 + 368 + 4 - 20 - 200 = 452.
    m_emojiDlg->move(bar.x() + m_widget_bottom->x(),
                     bar.y() + m_widget_bottom->y() + m_emoji->y() - 20 - m_emojiDlg->height());
}

void CChatHot::slot_buttonsearch()
{
    if (!m_searchDlg) {
        QWidget *dlg = m_chat ? m_chat->createSearchDlg(m_scale) : nullptr;
        if (!dlg) {
            qInfo() << "create searchDlg error";
            return;
        }
        dlg->installEventFilter(this);
        dlg->setParent(this, Qt::SplashScreen | Qt::FramelessWindowHint);
        connect(dlg, &QObject::destroyed, this, [this, dlg] {
            if (m_searchDlg == dlg)
                m_searchDlg = nullptr;
        });
        m_searchDlg = dlg;
    }
    m_searchDlg->show();
    // Fitting the dialog to its list can change its height, which the move below uses, so it comes
    // first.
    if (auto *s = qobject_cast<kx_app::views::CSearchNameDlg *>(m_searchDlg))
        s->adjustToList();
    m_searchDlg->activateWindow();
    const QPoint bar = mapToGlobal(QPoint(0, 0));
    m_searchDlg->move(bar.x() + m_widget_bottom->x() + m_searchwidget->x(),
                      bar.y() + m_widget_bottom->y() + m_searchwidget->y() - 20 - m_searchDlg->height());
}

void CChatHot::slot_buttonmessage()
{
    m_bInputMode = true;
    updateBottomBar();
    // The user asked to write: the field takes the keyboard at once. The bar
    // shows without activating (arriving messages must not take the focus),
    // so it is activated here, on the user's click only.
    if (m_input->isVisible()) {
        activateWindow();
        m_input->setFocus(Qt::OtherFocusReason);
    }
}

// Works in two steps: the first click leaves input mode, and a click outside input mode asks the
// group to fold the bar.
void CChatHot::slot_buttonback()
{
    if (m_bInputMode) {
        m_bInputMode = false;
        updateBottomBar();
    } else {
        emit signal_showFlag(false);
    }
}

void CChatHot::slot_ConfChatOptions(kx::engine::KXConfChatOptions options)
{
    m_permission = options.range;
    updateBottomBar();
}

void CChatHot::slot_select_atlenterkey(bool flag)
{
    m_ctrlEnterMode = flag ? 1 : 0;
}

// Sets each control's visibility from the input mode and the permission: 0 allows no chat, 2
// allows public messages only, and other values allow everything. The initial -1 therefore behaves
// as full permission until options arrive. Call it after changing either value.
void CChatHot::updateBottomBar()
{
    const int perm = m_permission;
    // Outside input mode the strip offers only the emoji and message buttons, and with permission
    // 0 just the line and the back button remain.
    if (!m_bInputMode) {
        const bool on = perm != 0;
        m_emoji->setVisible(on);
        m_message->setVisible(on);
        m_searchwidget->hide();
        m_input->hide();
        m_des->hide();
    } else if (perm == 0) {
        m_emoji->hide();
        m_message->hide();
        m_searchwidget->hide();
        m_input->hide();
        m_des->setText(tr("No Chat"));
        // The target chooser stays hidden here, and the label tells the user why.
        m_des->show();
    } else if (perm == 2) {
        m_emoji->show();
        m_message->hide();
        m_searchwidget->hide();
        m_input->show();
        m_des->setText(tr("Publicly Only"));
        m_des->show();
    } else {
        m_emoji->show();
        m_message->hide();
        m_searchwidget->show();
        m_input->show();
        m_des->hide();
    }
    m_line->show();
    m_back->show();
    // The strip's width depends on which controls are visible, so it is fitted after they have
    // changed.
    m_widget_bottom->adjustSize();
    adjustSize();
}

void CChatHot::setConversationName(QString strName, QString)
{
    if (strName.isEmpty()) {
        m_edit->setText(tr("All"));
    } else {
        m_edit->setText(strName);
        // A name longer than the narrow field would otherwise show its end; this brings its
        // beginning into view.
        m_edit->setCursorPosition(0);
    }
}

// Places the bar 24 pixels right of the video area's left edge, with its lower edge at 80% of the
// area's height. For an area at (100, 50) that is 1000 high and a bar of 400, the target is (124,
// 800 - 400 + 50) = (124, 450).
void CChatHot::updatePosition(QWidget *videoArea, double scale)
{
    if (!videoArea)
        return;
    // Rescaling comes before the position is worked out, since the position depends on the bar's
    // height.
    if (scale != m_scale) {
        m_scale = scale > 0 ? scale : 1.0;
        onScreenChanged();
    }
    const QPoint g = videoArea->mapToGlobal(QPoint(0, 0));
    QPoint target(g.x() + 24, int(videoArea->height() * 0.8) - height() + g.y());
    // A top-level window moves in screen coordinates, but a child moves in those of its parent.
    // The bar becomes a child when CChatHotGroup::setParentWidget() gives it a new parent.
    if (parentWidget() && !isWindow())
        target = parentWidget()->mapFromGlobal(target);
    move(target);
    update();
}

// Reads m_scale, so the new scale must be stored before this is called.
void CChatHot::onScreenChanged()
{
    setStyleSheet(QString());
    setScaledStyle(QStringLiteral(":/resources/qss/chat/chathot.qss"));
    m_scaleHelper.rescale(m_scale, this);
}

void CChatHot::moveEvent(QMoveEvent *event)
{
    m_scaleHelper.init(width(), height(), this);
    CBaseScaleWgt::moveEvent(event);
}

// Painted rows are not touched here: their words go through tr() on each paint and so follow the
// language by themselves.
void CChatHot::slotOnLanguageChanged()
{
    if (m_edit->text() == tr("All") || m_edit->text() == QLatin1String("All"))
        m_edit->setText(tr("All"));
    m_input->setPlaceholderText(tr("Send message..."));
    // For other permissions the label is hidden, and updateBottomBar() sets its text before
    // showing it again.
    if (m_permission == 0)
        m_des->setText(tr("No Chat"));
    else if (m_permission == 2)
        m_des->setText(tr("Publicly Only"));
}
