/*
 * Shows a meeting's title, ID, password and link in a small tooltip-type window and copies them to
 * the clipboard. setConferenceInfo stores each value and fills the labels; the copy slots then use
 * the stored strings, never the label texts. All four slots go through copied, which writes the
 * clipboard and updates the buttons so that one at a time reads as copied. The constructor applies
 * no stylesheet: that happens in onScreenChanged, together with the rescale.
 */
#include "views/panels/info/conferenceinfowidget.h"
#include "views/common/seethroughshape.h"

#include <QApplication>
#include <QClipboard>
#include <QCoreApplication>
#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOption>
#include <QVBoxLayout>

namespace kx_app::views {

namespace {
// Looks a text up under a fixed context. Since the text arrives as a variable, Qt's extraction
// tool cannot see it here, which is why callers wrap their literals in QT_TRANSLATE_NOOP.
QString formText(const char *text)
{
    return QCoreApplication::translate("CConferenceInfoWidget", text);
}
} // namespace

CConferenceInfoWidget::CConferenceInfoWidget(QWidget *parent) : CBaseScaleWgt(parent)
{
    setParent(parent);
    setObjectName(QStringLiteral("CConferenceInfoWidget"));
    setFixedSize(420, 200);
    auto *outer = new QHBoxLayout(this);
    outer->setObjectName(QStringLiteral("horizontalLayout"));
    outer->setSpacing(0);
    // The margin leaves a 400 x 180 frame inside the 420 x 200 window; with the translucent
    // background set below, the 10 px around it stay see-through unless a style paints them.
    outer->setContentsMargins(10, 10, 10, 10);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::StyledPanel);
    frame->setFrameShadow(QFrame::Raised);
    outer->addWidget(frame);
    auto *v = new QVBoxLayout(frame);
    v->setObjectName(QStringLiteral("verticalLayout_2"));
    v->setSpacing(0);
    v->setContentsMargins(16, 16, 16, 16);

    m_title = new QLabel(frame);
    m_title->setObjectName(QStringLiteral("label_Title"));
    m_title->setFixedHeight(24);
    m_title->setTextFormat(Qt::PlainText);
    v->addWidget(m_title);

    // Builds one line of caption, value and copy button in the given layout, and returns the value
    // label and the button through the two pointer arguments. Both must be valid, as they are
    // written without a check. The zeros are placeholder text until setConferenceInfo runs.
    auto row = [frame](QBoxLayout *h, const char *name, const char *text, const char *valueName,
                       const char *buttonName, QLabel **value, QPushButton **button) {
        h->setSpacing(8);
        auto *label = new QLabel(formText(text), frame);
        label->setObjectName(QString::fromLatin1(name));
        label->setFixedHeight(24);
        *value = new QLabel(QStringLiteral("000000"), frame);
        (*value)->setObjectName(QString::fromLatin1(valueName));
        (*value)->setFixedHeight(24);
        (*value)->setTextFormat(Qt::PlainText);
        *button = new QPushButton(formText("Copy"), frame);
        (*button)->setObjectName(QString::fromLatin1(buttonName));
        (*button)->setFixedSize(40, 24);
        (*button)->setCursor(Qt::PointingHandCursor);
        // Adding to a layout already installed on a widget reparents the children to that widget.
        // The password line relies on this: its parts are created under frame but end up in
        // m_passwordRow, so hiding the row hides all three.
        h->addWidget(label);
        h->addWidget(*value);
        h->addWidget(*button);
        // Takes the spare width, so the copy button stays next to its value instead of moving to
        // the right edge.
        h->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    };
    auto *h5 = new QHBoxLayout;
    h5->setObjectName(QStringLiteral("horizontalLayout_5"));
    row(h5, "label_ConNumber", QT_TRANSLATE_NOOP("CConferenceInfoWidget", "Meeting ID"), "label_ConNumber_value",
        "pBt_ConNumber", &m_idValue, &m_copyId);
    v->addLayout(h5);
    m_passwordRow = new QWidget(frame);
    m_passwordRow->setObjectName(QStringLiteral("widget_password"));
    auto *h2 = new QHBoxLayout(m_passwordRow);
    h2->setObjectName(QStringLiteral("horizontalLayout_2"));
    h2->setContentsMargins(0, 0, 0, 0);
    row(h2, "label_Password", QT_TRANSLATE_NOOP("CConferenceInfoWidget", "Password"), "label_Password_value",
        "pBt_Password", &m_passwordValue, &m_copyPassword);
    v->addWidget(m_passwordRow);
    auto *h3 = new QHBoxLayout;
    h3->setObjectName(QStringLiteral("horizontalLayout_3"));
    row(h3, "label_Linker", QT_TRANSLATE_NOOP("CConferenceInfoWidget", "Link"), "label_Linker_value", "pBt_Linker",
        &m_linkValue, &m_copyLink);
    v->addLayout(h3);
    // The four 24 px lines above, this gap and the 24 px button below add up to 128 px, or 104
    // when the password row is hidden.
    v->addItem(new QSpacerItem(20, 8, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *h4 = new QHBoxLayout;
    h4->setObjectName(QStringLiteral("horizontalLayout_4"));
    h4->setSpacing(0);
    m_copyMessage = new QPushButton(formText(QT_TRANSLATE_NOOP("CConferenceInfoWidget", "Copy Message")), frame);
    m_copyMessage->setObjectName(QStringLiteral("pBt_CopyInfo"));
    m_copyMessage->setFixedHeight(24);
    m_copyMessage->setCursor(Qt::PointingHandCursor);
    h4->addWidget(m_copyMessage);
    h4->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    v->addLayout(h4);

    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TranslucentBackground);
    // The tooltip type makes this a separate top-level window even when a parent is given.
    setWindowFlags(windowFlags() | Qt::ToolTip | Qt::FramelessWindowHint);
    connect(m_copyId, &QPushButton::clicked, this, &CConferenceInfoWidget::slot_pBt_ConNumber_clicked);
    connect(m_copyPassword, &QPushButton::clicked, this, &CConferenceInfoWidget::slot_pBt_Password_clicked);
    connect(m_copyLink, &QPushButton::clicked, this, &CConferenceInfoWidget::slot_pBt_Linker_clicked);
    connect(m_copyMessage, &QPushButton::clicked, this, &CConferenceInfoWidget::slot_pBt_CopyInfo_clicked);
    CSeeThroughShape::attach(this);
}

CConferenceInfoWidget::~CConferenceInfoWidget() = default;

void CConferenceInfoWidget::setConferenceInfo(const QString &title, const QString &meetingId,
                                              const QString &password, const QString &link,
                                              const QString &message)
{
    m_titleText = title;
    m_meetingId = meetingId;
    m_password = password;
    m_link = link;
    // The message is not displayed anywhere in the window; it is kept only for the Copy Message
    // button.
    m_message = message;
    m_title->setText(title);
    m_idValue->setText(meetingId);
    m_passwordValue->setText(password);
    m_linkValue->setText(link);
    // A password that is empty or only blanks hides its whole row, copy button included. The row
    // comes back when a later call supplies a password.
    m_passwordRow->setVisible(!password.trimmed().isEmpty());
}

// Puts value on the clipboard and marks its button. Clicking the ID button turns it into a
// disabled "Copied"; clicking the link button next restores the ID button to an enabled "Copy" and
// marks the link one. A marked button therefore becomes clickable again only through a copy from
// another button.
void CConferenceInfoWidget::copied(QPushButton *button, const QString &value)
{
    // The Clipboard mode is the ordinary copy-and-paste buffer, as opposed to the mouse selection
    // on X11.
    QApplication::clipboard()->setText(value, QClipboard::Clipboard);
    for (QPushButton *b : {m_copyId, m_copyPassword, m_copyLink, m_copyMessage}) {
        if (b == button) {
            b->setText(tr("Copied"));
            b->setEnabled(false);
        } else {
            // The message button has a longer caption than the other three, so it must be told
            // apart when captions are restored.
            b->setText(b == m_copyMessage ? tr("Copy Message") : tr("Copy"));
            b->setEnabled(true);
        }
    }
}

void CConferenceInfoWidget::slot_pBt_ConNumber_clicked()
{
    copied(m_copyId, m_meetingId);
}

void CConferenceInfoWidget::slot_pBt_Password_clicked()
{
    copied(m_copyPassword, m_password);
}

void CConferenceInfoWidget::slot_pBt_Linker_clicked()
{
    copied(m_copyLink, m_link);
}

void CConferenceInfoWidget::slot_pBt_CopyInfo_clicked()
{
    copied(m_copyMessage, m_message);
}

// A QWidget subclass needs this to show a stylesheet background: the option takes the widget's
// current state and the style draws the generic widget primitive from it. The child widgets paint
// themselves separately.
void CConferenceInfoWidget::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QStyleOption opt;
    opt.initFrom(this);
    QPainter painter(this);
    style()->drawPrimitive(QStyle::PE_Widget, &opt, &painter, this);
}

void CConferenceInfoWidget::moveEvent(QMoveEvent *event)
{
    // The constructor does not initialise the helper, so its size comes from this handler, ahead
    // of the base class's own move handling.
    m_scaleHelper.init(width(), height(), this);
    CBaseScaleWgt::moveEvent(event);
}

void CConferenceInfoWidget::showEvent(QShowEvent *event)
{
    CBaseScaleWgt::showEvent(event);
}

void CConferenceInfoWidget::onScreenChanged()
{
    // This is the only place the stylesheet is set, so the window has no style of its own until
    // the first call.
    setScaledStyle(QStringLiteral(":/resources/qss/conference-info-widget.qss"));
    // Uses rescale on the widget, where the call overlays use rescaleChildren.
    m_scaleHelper.rescale(m_scale, this);
}

} // namespace kx_app::views
