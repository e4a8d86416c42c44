/*
 * Builds and runs one row of the message list: time, name line, bubble and, for an own message,
 * the signs of its sending. The setters only store values; initUi creates the widgets from them
 * once, and adjustSize then fixes the bubble's width, fills in the text and works out the row's
 * height. The list therefore sets the data first, calls initUi next and adjustSize after that. For
 * own rows the showSend methods switch between the loading picture and the resend button, share
 * m_bSending, m_bFailed and the timer, and report each state through sendStateShown.
 */
#include "views/chat/list/displayitemwidget.h"

#include <QAbstractTextDocumentLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QMovie>
#include <QPushButton>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QVBoxLayout>
#include <QtDebug>

#include "app/linguist.h"
#include "helpers/generalutils.h"
#include "helpers/peertext.h"
#include "views/chat/chatmessageinfo.h"
#include "views/chat/emoji/chatemoji.h"
#include "views/chat/list/chatrowtext.h"
#include "views/chat/list/chattextviewer.h"
#include "views/chat/list/displayitemedit.h"
#include "views/common/buttonplaces.h"

using kx_app::views::chatEmojiPicture;
using kx_app::views::chatEmojiTable;

namespace {
// Takes up the free width: one of them pushes a line's contents to the side, one at each end
// centres them. The layout it is added to owns it.
QSpacerItem *spacer()
{
    return new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

// Labels fed with peer names never read them as markup. The role picks the
// label's look in display-item-widget.qss.
QLabel *plainLabel(const QString &text, const char *role, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setProperty("rowRole", QLatin1String(role));
    l->setTextFormat(Qt::PlainText);
    l->setText(text);
    return l;
}
} // namespace

CDisplayItemWidget::CDisplayItemWidget(QWidget *parent) : QWidget(parent)
{
    connect(&m_sendTimer, &QTimer::timeout, this, &CDisplayItemWidget::onSendTimeout);
}

CDisplayItemWidget::~CDisplayItemWidget()
{
    m_sendTimer.stop();
}

// A time that cannot be parsed leaves m_time invalid and the label's text empty. The label gets
// its text in initUi, so a later call does not change what is shown.
void CDisplayItemWidget::setTime(const QString &time)
{
    const QDateTime utc = kx_app::views::parseChatTime(time);
    m_time = utc.isValid() ? utc.toLocalTime() : QDateTime();
    m_timeText = m_time.isValid() ? m_time.toString(QStringLiteral("hh:mm:ss")) : QString();
}

void CDisplayItemWidget::setName(const QString &name)
{
    m_name = kx_app::helpers::peerName(name);
}

void CDisplayItemWidget::setReceiverName(const QString &name)
{
    m_receiverName = kx_app::helpers::peerName(name);
}

// Call it before initUi, which looks at m_bCut once to decide whether the row gets its button for
// the whole message. The bubble is filled a single time, so later content would not reach it.
void CDisplayItemWidget::setContent(const QString &content)
{
    // The whole text stays for a resend and the viewer; the row lays out a
    // bounded part of it, whatever a peer sent.
    m_plainContent = content;
    const kx_app::views::ChatRowText row = kx_app::views::chatRowText(content);
    m_shownContent = row.shown;
    m_bCut = row.cut;
    m_richContent = kx_app::views::chatTextToHtml(m_shownContent, chatEmojiTable());
}

void CDisplayItemWidget::setConversationId(const QString &id)
{
    m_conversationId = id;
    // An id such as "grp12" is a group's; one with any other beginning, or an empty one, makes the
    // row private.
    m_bPrivate = !id.startsWith(QLatin1String("grp"));
}

void CDisplayItemWidget::initUi()
{
    // The bubble doubles as the mark that the row is built, so a second call adds nothing.
    if (m_bubble)
        return;
    // Direction 1 is an own message, set to the right; other values are shown as a peer's, on the
    // left.
    const bool own = m_direction == 1;
    kx_app::helpers::CGeneralUtils::setScaledStyle(this, QStringLiteral(":/resources/qss/chat/display-item-widget.qss"),
                                                   1.0);
    auto *row = new QVBoxLayout(this);
    row->setContentsMargins(20, 10, 20, 10);
    row->setSpacing(2);

    m_timeLine = new QWidget(this);
    auto *timeLayout = new QHBoxLayout(m_timeLine);
    timeLayout->setContentsMargins(0, 0, 0, 0);
    timeLayout->setSpacing(0);
    m_timeLabel = plainLabel(m_timeText, "time", m_timeLine);
    timeLayout->addSpacerItem(spacer());
    timeLayout->addWidget(m_timeLabel);
    timeLayout->addSpacerItem(spacer());
    row->addWidget(m_timeLine);

    m_nameLine = new QWidget(this);
    auto *nameLayout = new QHBoxLayout(m_nameLine);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->setSpacing(0);
    m_privateLabel = plainLabel(tr(" (Private)"), "private", m_nameLine);
    m_privateLabel->setVisible(m_bPrivate);
    if (own) {
        m_sendToLabel = plainLabel(tr("Send to "), "sendTo", m_nameLine);
        m_sendToLabel->setVisible(m_bPrivate);
        // An own private message names its receiver, as "Send to", name, "(Private)"; an own group
        // message carries the sender's name.
        m_nameLabel = plainLabel(m_bPrivate ? m_receiverName : m_name, "name", m_nameLine);
        nameLayout->addSpacerItem(spacer());
        nameLayout->addWidget(m_sendToLabel);
        nameLayout->addWidget(m_nameLabel);
        nameLayout->addWidget(m_privateLabel);
    } else {
        m_nameLabel = plainLabel(m_name, "name", m_nameLine);
        nameLayout->addWidget(m_nameLabel);
        nameLayout->addWidget(m_privateLabel);
        nameLayout->addSpacerItem(spacer());
    }
    row->addWidget(m_nameLine);

    auto *messageLayout = new QHBoxLayout;
    messageLayout->setContentsMargins(0, 0, 0, 0);
    messageLayout->setSpacing(10);
    m_bubble = new CDisplayItemEdit(this);
    m_bubble->setProperty("bubble", own ? QStringLiteral("own") : QStringLiteral("peer"));
    m_bubble->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_bubble->setReadOnly(true);
    m_bubble->removeEditActions();
    // The text is a peer's: shown as plain text, with the emoji of the table
    // as pictures; put in by adjustSize once the bubble's width is known, so
    // that it is laid out once, at that width.
    QTextDocument *doc = m_bubble->document();
    doc->setUndoRedoEnabled(false);
    // A scale known by now sets the font while the document is still empty, so no text has to be
    // laid out again for it.
    if (m_scale > 0) {
        QFont bf = m_bubble->font();
        bf.setPixelSize(qMax(1, int(14 * m_scale)));
        m_bubble->setFont(bf);
    }
    // Set before the text: each change of these lays the document out again.
    doc->setDocumentMargin(10);
    QTextOption opt = doc->defaultTextOption();
    opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    doc->setDefaultTextOption(opt);
    // Only own rows get the loading picture, its movie and the resend button. In a peer's row all
    // three stay null, which is why the send-state methods test m_sendingLabel before touching any
    // of them.
    if (own) {
        m_sendingLabel = new QLabel(this);
        m_movie = new QMovie(QStringLiteral(":/resources/images/chat/loading.gif"), QByteArray(), this);
        m_sendingLabel->setMovie(m_movie);
        m_sendingLabel->setScaledContents(true);
        m_sendingLabel->hide();
        m_resendButton = new QPushButton(this);
        m_resendButton->setObjectName(QStringLiteral("pBt_resend"));
        m_resendButton->setIcon(QIcon(QStringLiteral(":/resources/images/chat/icon_send.png")));
        m_resendButton->setFlat(true);
        m_resendButton->setCursor(Qt::PointingHandCursor);
        m_resendButton->hide();
        connect(m_resendButton, &QPushButton::clicked, this, &CDisplayItemWidget::onResendClicked);
        messageLayout->addSpacerItem(spacer());
        messageLayout->addWidget(m_sendingLabel, 0, Qt::AlignCenter);
        messageLayout->addWidget(m_resendButton, 0, Qt::AlignCenter);
        messageLayout->addWidget(m_bubble);
    } else {
        messageLayout->addWidget(m_bubble);
        messageLayout->addSpacerItem(spacer());
    }
    row->addLayout(messageLayout);
    if (m_bCut) {
        // A message longer than a row shows: its beginning, and the whole on demand.
        m_wholeLine = new QWidget(this);
        auto *wholeLayout = new QHBoxLayout(m_wholeLine);
        wholeLayout->setContentsMargins(0, 0, 0, 0);
        wholeLayout->setSpacing(0);
        m_wholeButton = new QPushButton(m_wholeLine);
        m_wholeButton->setObjectName(QStringLiteral("pBt_showWhole"));
        m_wholeButton->setFlat(true);
        m_wholeButton->setCursor(Qt::PointingHandCursor);
        updateWholeButtonText();
        connect(m_wholeButton, &QPushButton::clicked, this, &CDisplayItemWidget::showWholeMessage);
        if (own)
            wholeLayout->addSpacerItem(spacer());
        wholeLayout->addWidget(m_wholeButton);
        if (!own)
            wholeLayout->addSpacerItem(spacer());
        row->addWidget(m_wholeLine);
    }
    connect(kx_app::models::CLinguist::getInstance(), &kx_app::models::CLinguist::sigLanguageChanged,
            this, &CDisplayItemWidget::slotOnLanguageChanged);
    // A scale of zero means none has been given yet; the sizes then wait for updateScale. This
    // comes last because applyScale uses the labels and the bubble without testing them.
    if (m_scale > 0)
        applyScale();
}

void CDisplayItemWidget::updateWholeButtonText()
{
    // The number is that of the whole message in UTF-16 units, so an emoji outside the basic plane
    // counts as two. The locale adds its digit grouping.
    if (m_wholeButton)
        m_wholeButton->setText(
            tr("Show the whole message (%1 characters)").arg(QLocale().toString(m_plainContent.size())));
}

void CDisplayItemWidget::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (!m_wholeButton)
        return;
    // Once the list has come to rest: a scroll moves the row many times.
    if (!m_placeTimer) {
        m_placeTimer = new QTimer(this);
        m_placeTimer->setSingleShot(true);
        m_placeTimer->setInterval(300);
        connect(m_placeTimer, &QTimer::timeout, this,
                [this] { kx_app::views::logButtonPlacesLater(this, {{"chat whole message", m_wholeButton}}); });
    }
    // Starting a running timer begins its wait anew, so the places are logged 300 ms after the
    // last move.
    m_placeTimer->start();
}

QWidget *CDisplayItemWidget::showWholeMessage()
{
    // The parent is the window and not this row, so the viewer stays open when the row is deleted.
    // It deletes itself on closing, so the returned pointer is good only until then.
    auto *viewer = new kx_app::views::CChatTextViewer(m_name, m_plainContent, window());
    viewer->setWindowModality(Qt::NonModal);
    viewer->show();
    viewer->activateWindow();
    return viewer;
}

void CDisplayItemWidget::replaceEmojiWithImages()
{
    // The text and its pictures in one edit, so that the document is laid
    // out once rather than once per picture (hundreds of emoji in a message
    // made that quadratic). The result is what putting the text in and
    // replacing each emoji by its picture gives.
    QTextDocument *doc = m_bubble->document();
    QTextCursor c(doc);
    // Layout waits for endEditBlock, which must therefore be reached on each way through the loop.
    c.beginEditBlock();
    c.select(QTextCursor::Document);
    c.removeSelectedText();
    // An empty format, given with each stretch of text, keeps words after a picture from taking
    // over the picture's format.
    const QTextCharFormat text;
    const int side = qMax(1, int(18 * (m_scale > 0 ? m_scale : 1.0)));
    for (const kx_app::views::ChatTextPiece &piece : kx_app::views::splitChatText(m_shownContent, chatEmojiTable())) {
        // A negative number marks a piece of plain text; the others are emoji to be drawn.
        if (piece.emoji < 0) {
            c.insertText(piece.text, text);
            continue;
        }
        QTextImageFormat f;
        f.setName(chatEmojiPicture(piece.emoji));
        f.setWidth(side);
        f.setHeight(side);
        c.insertImage(f);
    }
    c.endEditBlock();
    // The bubble's cursor goes back to the beginning, so that the view does not follow it to the
    // end of the text.
    QTextCursor start(doc);
    start.movePosition(QTextCursor::Start);
    m_bubble->setTextCursor(start);
}

void CDisplayItemWidget::setTimeVisible(bool flag)
{
    // Has no effect before initUi. The time line counts towards the row's height, so adjustSize
    // must follow a change.
    if (!m_timeLine)
        return;
    m_bTimeShown = flag;
    m_timeLine->setVisible(flag);
}

void CDisplayItemWidget::updateScale(double scale)
{
    // Before initUi only the scale is kept: the row is then built at it at
    // once (a font change lays the bubble's text out again).
    if (scale == m_scale && (!m_bubble || m_bScaleApplied))
        return;
    // A scale of zero or less is stored as 1.0, so the size calculations can multiply by it
    // directly.
    m_scale = scale > 0 ? scale : 1.0;
    if (!m_bubble)
        return;
    applyScale();
}

void CDisplayItemWidget::applyScale()
{
    const double s = m_scale > 0 ? m_scale : 1.0;
    // From here on updateScale skips a call with an unchanged scale; until then even an equal one
    // has to go through, since the widgets have not been sized by it.
    m_bScaleApplied = true;
    QFont f = m_timeLabel->font();
    f.setPixelSize(qMax(1, int(14 * s)));
    // The list may hold a null: a peer's row has no "Send to" label.
    for (QLabel *l : {m_timeLabel, m_nameLabel, m_privateLabel, m_sendToLabel})
        if (l)
            l->setFont(f);
    m_timeLine->setFixedHeight(int(20 * s));
    m_nameLine->setFixedHeight(int(20 * s));
    if (m_sendingLabel)
        m_sendingLabel->setFixedSize(int(20 * s), int(20 * s));
    if (m_wholeButton) {
        m_wholeButton->setFont(f);
        m_wholeLine->setFixedHeight(int(20 * s));
    }
    if (m_resendButton) {
        m_resendButton->setFixedSize(int(20 * s), int(20 * s));
        m_resendButton->setIconSize(QSize(int(16 * s), int(16 * s)));
    }
    QFont bf = m_bubble->font();
    bf.setPixelSize(qMax(1, int(14 * s)));
    m_bubble->setFont(bf);
    m_bubble->updateScale(s);
}

// The width the bubble would like: that of its widest line plus 30 for the sides and 6 for each
// emoji, both scaled. At scale 1 a line measuring 200 pixels with two emoji gives 6 * 2 + 30 + 200
// = 242. An empty message still has one empty line and gives 30.
int CDisplayItemWidget::calcRealwidth(CDisplayItemEdit *bubble) const
{
    const double s = m_scale > 0 ? m_scale : 1.0;
    if (!bubble)
        return int(30 * s);
    const QStringList plain = m_shownContent.split(QLatin1Char('\n'));
    const QStringList rich = m_richContent.split(QLatin1Char('\n'));
    const QFontMetrics fm(bubble->font());
    int widest = 0;
    for (int i = 0; i < plain.size(); ++i) {
        // Each emoji takes about one character's width more as a picture.
        // Beyond this many characters a line is wider than any bubble may be;
        // measuring more would only lay out more text.
        const QString line = plain.at(i).left(kMeasuredChars);
        int images = 0;
        for (const kx_app::views::ChatTextPiece &p : kx_app::views::splitChatText(line, chatEmojiTable()))
            images += p.emoji >= 0 ? 1 : 0;
        const int pieces = images + 1;
        const int w = fm.horizontalAdvance(line);
        const int width = int(6 * s * (pieces - 1) + int(30 * s + w));
        widest = qMax(widest, width);
        Q_UNUSED(rich)
    }
    return widest;
}

QSize CDisplayItemWidget::adjustSize(double scale)
{
    // The scale comes first, because the font it sets decides the widths measured below.
    updateScale(scale);
    const double s = m_scale;
    CDisplayItemEdit *bubble = m_bubble;
    // The row must have its final width by now. In a row 400 wide the bubble may take 300: a wish
    // for 242 is met, one for 500 is held to 300 and the text wraps.
    const int maxWidth = width() * 3 / 4;
    const int realWidth = calcRealwidth(bubble);
    if (!bubble)
        return size();
    const int w = qMax(1, qMin(maxWidth, realWidth));
    bubble->setFixedWidth(w);
    QTextDocument *doc = bubble->document();
    doc->setTextWidth(w);
    // The text goes in on the first call only, after the width is set. Later calls just wrap the
    // same document at the new width.
    if (!m_bFilled) {
        m_bFilled = true;
        replaceEmojiWithImages();
    }
    doc->setDocumentMargin(10);
    if (doc->defaultTextOption().wrapMode() != QTextOption::WrapAtWordBoundaryOrAnywhere) {
        QTextOption opt = doc->defaultTextOption();
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        doc->setDefaultTextOption(opt);
    }
    // The bubble gets 6 percent more than the document's height, and is never lower than a 20
    // pixel line at this scale.
    const int h = qMax(int(doc->size().height() * 1.06), int(20 * s));
    bubble->setFixedHeight(h);
    // The 20 is the name line; the 22 is the layout's margins of 10 above and below plus a spacing
    // of 2. With h = 50 at scale 1 that makes 92. The time line and the whole-message line add 20
    // + 2 each, so a row with both is 136 high. These figures must change together with the layout
    // in initUi.
    int rowHeight = int(h + 20 * s + 22);
    if (m_bTimeShown)
        rowHeight = int(20 * s + 2 + rowHeight);
    if (m_wholeLine)
        rowHeight = int(20 * s + 2 + rowHeight);
    setFixedHeight(rowHeight);
    return QSize(width(), rowHeight);
}

void CDisplayItemWidget::showSending()
{
    if (m_direction != 1 || !m_sendingLabel)
        return;
    m_sendingLabel->show();
    m_movie->start();
    m_resendButton->hide();
    // Starting it again restarts the ten seconds, so a repeated send gets its full wait.
    m_sendTimer.start(10000);
    m_bSending = true;
    m_bFailed = false;
    emit sendStateShown(SendSending);
}

void CDisplayItemWidget::onSendTimeout()
{
    showSendSlow();
}

void CDisplayItemWidget::showSendSlow()
{
    // A timeout that comes after the outcome is ignored, because success and failure both clear
    // m_bSending.
    if (m_direction != 1 || !m_bSending || !m_sendingLabel)
        return;
    m_movie->stop();
    m_sendingLabel->hide();
    // m_bSending stays set here: the message counts as under way, and success or failure can still
    // arrive and settle the row.
    m_resendButton->setVisible(!m_bResent);
    emit sendStateShown(SendSlow);
}

void CDisplayItemWidget::onResendClicked()
{
    if (m_bSending) {
        showSending();
        return;
    }
    // A failed message is sent again as the same message: this row shows
    // it sending again, and its outcome comes as for any send.
    if (m_bFailed) {
        // The state changes before the request goes out, so an outcome reported straight from the
        // connected slot is not overwritten. It also clears m_bFailed, so a second click does not
        // send the request twice.
        showSending();
        emit resendRequested(m_conversationId, m_plainContent);
    }
}

void CDisplayItemWidget::showSendFailed()
{
    if (m_direction != 1 || !m_sendingLabel)
        return;
    m_movie->stop();
    m_sendingLabel->hide();
    m_resendButton->setVisible(!m_bResent);
    m_bSending = false;
    // A click requests a resend only while this is set, so a row marked m_bResent offers neither
    // the button nor another request.
    m_bFailed = !m_bResent;
    m_sendTimer.stop();
    emit sendStateShown(SendFailed);
}

void CDisplayItemWidget::showSendSucceeded()
{
    // No earlier state is required: a success that arrives after the slow notice, or after a
    // failure, still takes the resend button away.
    if (m_direction != 1 || !m_sendingLabel)
        return;
    m_movie->stop();
    m_sendingLabel->hide();
    m_resendButton->hide();
    m_bSending = false;
    m_bFailed = false;
    m_sendTimer.stop();
    emit sendStateShown(SendSucceeded);
}

void CDisplayItemWidget::slotOnLanguageChanged()
{
    // Before initUi the labels are null, and "Send to" stays so in a peer's row.
    if (m_privateLabel)
        m_privateLabel->setText(tr(" (Private)"));
    if (m_sendToLabel)
        m_sendToLabel->setText(tr("Send to "));
    updateWholeButtonText();
}
