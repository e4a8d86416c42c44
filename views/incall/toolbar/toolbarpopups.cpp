/*
 * Builds the in-call toolbar's small popups as Qt widgets and passes the user's picks to the
 * engine through the CKXSdkManager singleton, or back to the toolbar as signals. The two menus
 * start empty: refreshDevices() or setMenuItems() clears the layout and rebuilds the buttons, so a
 * changed device or unread count shows only after the next rebuild. The volume popup must be
 * filled by initVolume() first and from then on writes changes straight to the engine. The number
 * button and the bubble only display what they are given.
 */
#include "views/incall/toolbar/toolbarpopups.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "engine/kxsdkmanager.h"

namespace kx_app::views {

using models::CKXSdkManager;

namespace {
// QString::arg fills the lowest-numbered marker at each call, so the five calls must stay in the
// order %1 to %5; a repeated marker such as %2 is filled everywhere at once. Scale 1.5 gives
// radius 6, padding 9 and 18, and fonts of 21 and 18 pixels; qMax keeps a tiny scale from ending
// at 0.
QString popupStyle(double s)
{
    return QStringLiteral("QWidget#toolbarPopup { background: #1c1e20; border: 1px solid #3a3d40; border-radius: %1px; }"
                          "QPushButton { color: #ffffff; background: transparent; border: none; text-align: left;"
                          " padding: %2px %3px; font-size: %4px; }"
                          "QPushButton:hover { background: #4d4d4d; border-radius: 2px; }"
                          "QLabel { color: #8a8d90; font-size: %5px; padding: %2px %3px; }")
        .arg(int(qMax(1.0, 4 * s)))
        .arg(int(qMax(1.0, 6 * s)))
        .arg(int(qMax(1.0, 12 * s)))
        .arg(int(qMax(1.0, 14 * s)))
        .arg(int(qMax(1.0, 12 * s)));
}

void clearLayout(QVBoxLayout *layout)
{
    // takeAt(0) returns null once the layout is empty, which ends the loop. Deleting the item
    // doesn't delete its widget, so both are handled; deleteLater() keeps a button alive if the
    // rebuild was started from its own click.
    while (QLayoutItem *item = layout->takeAt(0)) {
        if (QWidget *w = item->widget())
            w->deleteLater();
        delete item;
    }
}
} // namespace

// --------------------------------------------------------------------------

CToolbarDeviceMenu::CToolbarDeviceMenu(Kind kind, double scale, QWidget *parent)
    : QWidget(parent), m_kind(kind), m_scale(scale > 0 ? scale : 1.0)
{
    setObjectName(QStringLiteral("toolbarPopup"));
    // Without this attribute a QWidget subclass doesn't paint the background and border that the
    // #toolbarPopup rule sets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(popupStyle(m_scale));
    setMinimumWidth(int(220 * m_scale));
    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setContentsMargins(int(4 * m_scale), int(4 * m_scale), int(4 * m_scale), int(4 * m_scale));
    m_pLayout->setSpacing(0);
}

void CToolbarDeviceMenu::addSection(int deviceType, const QString &title)
{
    const auto type = static_cast<kx::engine::KX_DEVICE_TYPE>(deviceType);
    m_pLayout->addWidget(new QLabel(title, this));
    const std::vector<kx::engine::KXDevice> devices = CKXSdkManager::m_pInstance->getDevices(type);
    const kx::engine::KXDevice current = CKXSdkManager::m_pInstance->getDevice(type);
    for (const kx::engine::KXDevice &d : devices) {
        // The tick goes by id, so two devices with the same name stay distinct; if the current id
        // isn't in the list, no entry is ticked.
        const bool isCurrent = d.id == current.id;
        // Device names come from the system: plain text on a button.
        auto *b = new QPushButton((isCurrent ? QStringLiteral("\u2713 ") : QStringLiteral("    "))
                                      + QString::fromStdString(d.name),
                                  this);
        b->setObjectName(QStringLiteral("deviceItem"));
        const unsigned id = d.id;
        // The captured isCurrent is the state at build time, so refreshDevices() has to run again
        // after a switch for the tick and this check to be right.
        connect(b, &QPushButton::clicked, this, [this, type, id, isCurrent] {
            // Picking the device already in use changes nothing.
            if (!isCurrent)
                CKXSdkManager::m_pInstance->setDevice(type, id);
            close();
        });
        m_pLayout->addWidget(b);
    }
}

void CToolbarDeviceMenu::addLink(const QString &text, void (CToolbarDeviceMenu::*signal)())
{
    auto *b = new QPushButton(text, this);
    b->setObjectName(QStringLiteral("settingLink"));
    connect(b, &QPushButton::clicked, this, signal);
    m_pLayout->addWidget(b);
}

void CToolbarDeviceMenu::refreshDevices()
{
    clearLayout(m_pLayout);
    if (m_kind == Audio) {
        addSection(kx::engine::KX_DEVICE_MIC, tr("Microphone"));
        addSection(kx::engine::KX_DEVICE_SPEAKER, tr("Speaker"));
        addLink(tr("Audio Setting"), &CToolbarDeviceMenu::sigShowAudioSetting);
    } else {
        addSection(kx::engine::KX_DEVICE_CAMERA, tr("Camera"));
        addLink(tr("Video Setting"), &CToolbarDeviceMenu::sigShowVideoSetting);
        addLink(tr("Background"), &CToolbarDeviceMenu::sigShowBackgroundSetting);
    }
    adjustSize();
}

// Reads the layout rather than the child widgets, so buttons waiting for deferred deletion don't
// appear. Trimming drops the four-space indent but keeps the tick in front of the current device's
// name.
QStringList CToolbarDeviceMenu::itemTexts() const
{
    QStringList out;
    for (int i = 0; i < m_pLayout->count(); ++i) {
        QWidget *w = m_pLayout->itemAt(i)->widget();
        if (auto *b = qobject_cast<QPushButton *>(w))
            out << b->text().trimmed();
        else if (auto *l = qobject_cast<QLabel *>(w))
            out << l->text();
    }
    return out;
}

// --------------------------------------------------------------------------

CToolbarVolumePopup::CToolbarVolumePopup(double scale, QWidget *parent) : QWidget(parent)
{
    const double s = scale > 0 ? scale : 1.0;
    setObjectName(QStringLiteral("toolbarPopup"));
    setAttribute(Qt::WA_StyledBackground);
    // Closing destroys the popup, so a caller must not use a plain pointer to it afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(popupStyle(s));
    m_pSlider = new QSlider(Qt::Vertical, this);
    m_pSlider->setRange(0, 100);
    m_pSlider->setFixedHeight(int(120 * s));
    m_pBtnMute = new QPushButton(this);
    m_pBtnMute->setObjectName(QStringLiteral("m_pBtnMute"));
    auto *l = new QVBoxLayout(this);
    l->setContentsMargins(int(8 * s), int(8 * s), int(8 * s), int(8 * s));
    l->addWidget(m_pSlider, 0, Qt::AlignHCenter);
    l->addWidget(m_pBtnMute, 0, Qt::AlignHCenter);
    setFixedWidth(int(72 * s));
    adjustSize();
}

int CToolbarVolumePopup::sliderValue() const { return m_pSlider->value(); }

void CToolbarVolumePopup::initVolume(bool muted, float volume)
{
    m_bMuted = muted;
    // Maps engine volume 0 to 3 onto 0 to 100: 1.5 becomes 50 and 1.0 becomes 33. QSlider clamps
    // values outside its range.
    m_pSlider->setValue(int(std::lround(volume * 100.0f / 3.0f)));
    m_pBtnMute->setText(m_bMuted ? tr("Unmute") : tr("Mute"));
    // A second call must not connect again: two click handlers would flip the mute state twice and
    // leave it unchanged.
    if (m_bConnected)
        return;
    // Connected only after filling, so opening the popup writes nothing.
    m_bConnected = true;
    connect(m_pSlider, &QSlider::valueChanged, this, &CToolbarVolumePopup::apply);
    connect(m_pBtnMute, &QPushButton::clicked, this, [this] {
        m_bMuted = !m_bMuted;
        m_pBtnMute->setText(m_bMuted ? tr("Unmute") : tr("Mute"));
        apply();
    });
}

// Sends mute and volume together, so a slider move repeats the mute state and a mute click repeats
// the volume. The mapping of initVolume() is reversed in whole slider steps: 1.0, shown as 33,
// goes back as 0.99.
void CToolbarVolumePopup::apply()
{
    kx::engine::KXVolume v;
    v.mute = m_bMuted ? 1 : 0;
    v.volume = float(m_pSlider->value()) * 3.0f / 100.0f;
    CKXSdkManager::m_pInstance->setVolume(kx::engine::KX_DEVICE_SPEAKER, v);
}

// --------------------------------------------------------------------------

CToolbarMoreMenu::CToolbarMoreMenu(double scale, QWidget *parent) : QWidget(parent), m_scale(scale > 0 ? scale : 1.0)
{
    setObjectName(QStringLiteral("toolbarPopup"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(popupStyle(m_scale));
    setMinimumWidth(int(130 * m_scale));
    m_pLayout = new QVBoxLayout(this);
    m_pLayout->setContentsMargins(int(4 * m_scale), int(4 * m_scale), int(4 * m_scale), int(4 * m_scale));
    m_pLayout->setSpacing(0);
}

// Only stores the count; call it before setMenuItems(), which puts it into the chat label.
void CToolbarMoreMenu::setUnreadMessageCount(int count) { m_iUnread = count; }

void CToolbarMoreMenu::setMenuItems(bool showPic, bool requestSpeak, bool audioMode, bool chat, bool subConf,
                                    bool rename, bool vote)
{
    clearLayout(m_pLayout);
    auto add = [this](bool wanted, const QString &text, void (CToolbarMoreMenu::*signal)()) {
        if (!wanted)
            return;
        auto *b = new QPushButton(text, this);
        b->setObjectName(QStringLiteral("moreItem"));
        connect(b, &QPushButton::clicked, this, [this, signal] {
            // The signal comes in as a pointer to member, so one lambda serves all the plain
            // items. This is an ordinary call that runs directly connected slots before the menu
            // hides.
            emit(this->*signal)();
            hide();
        });
        m_pLayout->addWidget(b);
    };
    add(showPic, tr("Show PIP"), &CToolbarMoreMenu::signal_clicked_showPic);
    if (requestSpeak) {
        // Asks the host to be unmuted first; the toolbar hears of it afterwards.
        auto *b = new QPushButton(tr("Speech Request"), this);
        b->setObjectName(QStringLiteral("moreItem"));
        connect(b, &QPushButton::clicked, this, [this] {
            CKXSdkManager::m_pInstance->requestRemoteUnmute(true);
            // Queued, so the signal goes out from the event loop, after the request and after
            // hide(). It is looked up by name at run time: renaming the signal without changing
            // this string would still compile.
            QMetaObject::invokeMethod(this, "signal_clicked_requestSpeak", Qt::QueuedConnection);
            hide();
        });
        m_pLayout->addWidget(b);
    }
    add(audioMode, tr("Audio Mode"), &CToolbarMoreMenu::signal_clicked_showAudioMode);
    add(chat, m_iUnread > 0 ? tr("Chat") + QStringLiteral(" (%1)").arg(m_iUnread) : tr("Chat"),
        &CToolbarMoreMenu::signal_clicked_showMessage);
    add(subConf, tr("Grouping"), &CToolbarMoreMenu::signal_clicked_showSubConf);
    add(rename, tr("Rename"), &CToolbarMoreMenu::signal_clicked_changeDisplayName);
    add(vote, tr("Vote"), &CToolbarMoreMenu::signal_clicked_showVote);
    adjustSize();
}

QStringList CToolbarMoreMenu::itemTexts() const
{
    QStringList out;
    for (int i = 0; i < m_pLayout->count(); ++i)
        if (auto *b = qobject_cast<QPushButton *>(m_pLayout->itemAt(i)->widget()))
            out << b->text();
    return out;
}

// Compares the whole translated label, count included, so "Chat" doesn't match "Chat (3)".
bool CToolbarMoreMenu::triggerItem(const QString &text)
{
    for (int i = 0; i < m_pLayout->count(); ++i)
        if (auto *b = qobject_cast<QPushButton *>(m_pLayout->itemAt(i)->widget()))
            if (b->text() == text) {
                // click() runs the item's handler at once, and that may rebuild this layout, so
                // the loop returns without looking further.
                b->click();
                return true;
            }
    return false;
}

// --------------------------------------------------------------------------

CToolbarNumberButton::CToolbarNumberButton(QWidget *parent) : CLayoutToolBarButton(parent)
{
    setImageStyleSheets(QStringLiteral("image: url(:/resources/images/incall/layout-operationbar/icon_manage.svg)"),
                        QString());
    retranslate();
}

void CToolbarNumberButton::retranslate()
{
    setTexts(m_iParticipants > 0 ? tr("Manage (%1)").arg(m_iParticipants) : tr("Manage"), QString());
}

void CToolbarNumberButton::setParticipantNumber(const QString &number)
{
    // toInt() yields 0 for text that isn't a whole number, and retranslate() then shows the label
    // without a counter; "12" gives "Manage (12)".
    m_iParticipants = number.toInt();
    retranslate();
}

void CToolbarNumberButton::setHoldNumber(const QString &number)
{
    m_iHold = number.toInt();
    update();
}

void CToolbarNumberButton::paintEvent(QPaintEvent *event)
{
    CLayoutToolBarButton::paintEvent(event);
    if (m_iHold <= 0)
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const double s = scale();
    // At scale 1 and width 60 the badge spans x 40 to 58, leaving 2 pixels at the right; the
    // radius of 7 is half its height, which rounds the ends fully.
    const QRect badge(width() - int(20 * s), 0, int(18 * s), int(14 * s));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xff, 0x2f, 0x44));
    p.drawRoundedRect(badge, 7 * s, 7 * s);
    p.setPen(Qt::white);
    QFont f = font();
    f.setPixelSize(qMax(8, int(10 * s)));
    p.setFont(f);
    p.drawText(badge, Qt::AlignCenter, QString::number(m_iHold));
}

// --------------------------------------------------------------------------

CToolbarBubble::CToolbarBubble(QWidget *parent) : QLabel(parent)
{
    // A window of its own: it stands above the toolbar, outside its area.
    setWindowFlags(Qt::ToolTip | Qt::FramelessWindowHint);
    setTextFormat(Qt::PlainText);
    setAlignment(Qt::AlignCenter);
    updateQss(1.0);
}

void CToolbarBubble::setMessage(const QString &sender, const QString &content)
{
    // Sender and content come from other participants: plain text only.
    setText(sender + QStringLiteral(": ") + content);
    adjustSize();
}

// The first forced call sets m_bWanted and nothing here clears it, so later unforced calls show
// the bubble too; before that they do nothing. A message already set is kept, and the invite tip
// fills in only for empty text.
void CToolbarBubble::showTips(bool force)
{
    if (force)
        m_bWanted = true;
    if (!m_bWanted)
        return;
    if (text().isEmpty())
        setText(tr("Invite more participants."));
    adjustSize();
    show();
}

void CToolbarBubble::updateQss(double scale)
{
    const double s = scale > 0 ? scale : 1.0;
    setStyleSheet(QStringLiteral("background: #ffffff; color: #313131; border-radius: %1px; padding: %2px %3px;"
                                 " font-size: %4px;")
                      .arg(int(qMax(1.0, 4 * s)))
                      .arg(int(qMax(1.0, 6 * s)))
                      .arg(int(qMax(1.0, 10 * s)))
                      .arg(int(qMax(1.0, 13 * s))));
    adjustSize();
}

} // namespace kx_app::views
