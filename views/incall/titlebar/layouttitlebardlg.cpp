/*
 * Lays out a title bar with the call duration, an encryption mark, a network quality button, a
 * conference button and two full-screen buttons that replace each other. Signals of the meeting
 * model set the quality picture and decide whether the conference button shows. Clicks leave as
 * signals, so the owner does the actual work and can correct the bar through its setters. Sizes
 * follow the scale from applyScale once it has been called, and until then the one held by the
 * base class.
 */
#include "views/incall/titlebar/layouttitlebardlg.h"
#include "app/logging.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/windowtitles.h"
#include "helpers/appconfigutils.h"
#include "models/meetingmodel.h"
#include "views/common/buttonplaces.h"
#include "views/incall/incallrules.h"

namespace kx_app::views {

namespace {
const char *const kQss = ":/resources/qss/incall/layout-titlebar-dlg.qss";

QPushButton *makeButton(QWidget *parent, const char *name)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(24, 24);
    b->setCursor(Qt::PointingHandCursor);
    // Keeps clicks and the Tab key from moving the keyboard focus onto the button.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}
} // namespace

CLayoutTitlebarDlg::CLayoutTitlebarDlg(models::CMeetingModel *meeting, QWidget *parent) : CBaseScaleDlg(parent)
{
    // Comes first, as the hide and connect calls below use the buttons it creates.
    buildUi();
    // Replaces the flags instead of adding to them, so no window type is left and a bar with a
    // parent is embedded in it rather than being a window of its own.
    setWindowFlags(Qt::FramelessWindowHint);
    m_bCenterOnFirstShow = false;
    m_pBtnFullScreen_Exit->hide();
    // Stays hidden until a conference info arrives that allows it.
    m_pBtnConference->hide();

    connect(meeting, &models::CMeetingModel::sigNetworkQuality, this, &CLayoutTitlebarDlg::slotOnNetworkQuality);
    connect(meeting, &models::CMeetingModel::sigConferenceInfo, this, &CLayoutTitlebarDlg::slotConferenceInfo);
    connect(m_pBtnNetworkQuality, &QPushButton::clicked, this, &CLayoutTitlebarDlg::signal_NetworkQuality);
    connect(m_pBtnConference, &QPushButton::clicked, this, &CLayoutTitlebarDlg::slot_Conference);
    connect(m_pBtnFullScreen, &QPushButton::clicked, this, &CLayoutTitlebarDlg::slotOnWinFullScreen);
    connect(m_pBtnFullScreen_Exit, &QPushButton::clicked, this, &CLayoutTitlebarDlg::slotOnWinFullScreenExit);
}

CLayoutTitlebarDlg::~CLayoutTitlebarDlg()
{
    qInfo() << "done";
}

void CLayoutTitlebarDlg::buildUi()
{
    setObjectName(QStringLiteral("CLayoutTitlebarDlg"));
    CWindowTitleKeeper::setPurpose(this, tr("Meeting information"));
    // The unscaled size. applyScale hands the same 1233 and 40 to m_widgetScale and derives the
    // height from 40, so change them together.
    resize(1233, 40);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(40);
    auto *vl = new QVBoxLayout(this);
    vl->setSpacing(0);
    vl->setContentsMargins(32, 0, 32, 0);

    m_pWgtTitleBar = new QWidget(this);
    m_pWgtTitleBar->setObjectName(QStringLiteral("m_pWgtTitleBar"));
    auto *hl = new QHBoxLayout(m_pWgtTitleBar);
    hl->setSpacing(0);
    hl->setContentsMargins(0, 0, 0, 0);

    m_pLeftWidget = new QWidget(m_pWgtTitleBar);
    m_pLeftWidget->setObjectName(QStringLiteral("m_pLeftWidget"));
    auto *left = new QHBoxLayout(m_pLeftWidget);
    left->setSpacing(0);
    left->setContentsMargins(0, 0, 0, 0);
    left->addSpacerItem(new QSpacerItem(2, 37, QSizePolicy::Fixed, QSizePolicy::Minimum));

    // Holds the call duration as well as the encryption mark, so both are shown and hidden
    // together.
    widget_Encryption = new QWidget(m_pLeftWidget);
    widget_Encryption->setObjectName(QStringLiteral("widget_Encryption"));
    auto *enc = new QHBoxLayout(widget_Encryption);
    enc->setSpacing(0);
    enc->setContentsMargins(0, 0, 0, 0);
    m_pLblCallDuration = new QLabel(widget_Encryption);
    m_pLblCallDuration->setObjectName(QStringLiteral("m_pLblCallDuration"));
    m_pLblCallDuration->setTextFormat(Qt::PlainText);
    enc->addWidget(m_pLblCallDuration);
    enc->addSpacerItem(new QSpacerItem(8, 15, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_pLblEncryption = new QLabel(widget_Encryption);
    m_pLblEncryption->setObjectName(QStringLiteral("m_pLblEncryption"));
    m_pLblEncryption->setFixedSize(24, 24);
    enc->addWidget(m_pLblEncryption);
    left->addWidget(widget_Encryption);
    left->addSpacerItem(new QSpacerItem(5, 37, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_pBtnNetworkQuality = makeButton(m_pLeftWidget, "m_pBtnNetworkQuality");
    left->addWidget(m_pBtnNetworkQuality);
    left->addSpacerItem(new QSpacerItem(5, 37, QSizePolicy::Fixed, QSizePolicy::Minimum));
    hl->addWidget(m_pLeftWidget);

    m_pBtnConference = makeButton(m_pWgtTitleBar, "m_pBtnConference");
    hl->addWidget(m_pBtnConference);
    // Pushes the full-screen buttons to the right edge. The hidden one of the two takes no room,
    // so the other appears in the same place.
    hl->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pBtnFullScreen = makeButton(m_pWgtTitleBar, "m_pBtnFullScreen");
    hl->addWidget(m_pBtnFullScreen);
    m_pBtnFullScreen_Exit = makeButton(m_pWgtTitleBar, "m_pBtnFullScreen_Exit");
    hl->addWidget(m_pBtnFullScreen_Exit);
    vl->addWidget(m_pWgtTitleBar);
}

void CLayoutTitlebarDlg::setCallDuration(const QString &text) { m_pLblCallDuration->setText(text); }

QString CLayoutTitlebarDlg::callDuration() const { return m_pLblCallDuration->text(); }

void CLayoutTitlebarDlg::setNetworkQuality(int rating)
{
    qInfo() << "iQualityRating:" << rating;
    // Compared before clamping, so repeated out-of-range ratings apply again.
    if (m_bHasRating && rating == m_iQualityRating)
        return;
    qInfo() << QStringLiteral("Network quality rating will changing from %1 to %2").arg(m_iQualityRating).arg(rating);
    m_bHasRating = true;
    if (rating <= 0)
        qInfo() << "Network quality rating is less than 1 and set it to 1";
    m_iQualityRating = incallrules::qualityLevel(rating);
    // Set on the button itself, where it outranks the bar's own style sheet, so restyling the bar
    // later does not take the quality picture away.
    m_pBtnNetworkQuality->setStyleSheet(
        QStringLiteral("image: url(%1)").arg(incallrules::qualityImage(m_iQualityRating)));
}

void CLayoutTitlebarDlg::slotOnNetworkQuality(float fQualityRating)
{
    qInfo() << "fQualityRating:" << fQualityRating;
    // The cast drops the fraction: 3.9 becomes 3, and 0.9 becomes 0, which setNetworkQuality
    // handles as a rating below 1.
    setNetworkQuality(static_cast<int>(fQualityRating));
}

// Hiding the container takes the call duration away too; its text is kept and can still be set and
// read.
void CLayoutTitlebarDlg::setEncryptionVisible(bool visible) { widget_Encryption->setVisible(visible); }

// This getter and the next three test the widget's own hidden setting, so they also hold while the
// bar is not on screen.
bool CLayoutTitlebarDlg::isEncryptionVisible() const { return !widget_Encryption->isHidden(); }

bool CLayoutTitlebarDlg::isConferenceButtonVisible() const { return !m_pBtnConference->isHidden(); }

bool CLayoutTitlebarDlg::isFullScreenButtonShown() const { return !m_pBtnFullScreen->isHidden(); }

bool CLayoutTitlebarDlg::isFullScreenExitButtonShown() const { return !m_pBtnFullScreen_Exit->isHidden(); }

// True offers entering full screen, false offers leaving it. No signal is emitted, so the window
// can correct the bar from inside a signal handler without starting another change.
void CLayoutTitlebarDlg::setFullScreenButtonVisible(bool visible)
{
    m_pBtnFullScreen->setVisible(visible);
    m_pBtnFullScreen_Exit->setVisible(!visible);
}

void CLayoutTitlebarDlg::slotOnWinFullScreen()
{
    clearHoverState(m_pBtnFullScreen);
    // Swapped before the window hears of it, so that a window refusing full
    // screen (no call) can put the full-screen button back.
    m_pBtnFullScreen->hide();
    m_pBtnFullScreen_Exit->show();
    emit signal_WinFullScreen();
}

void CLayoutTitlebarDlg::slotOnWinFullScreenExit()
{
    clearHoverState(m_pBtnFullScreen_Exit);
    // Swapped before the signal here too, so a directly connected receiver that calls
    // setFullScreenButtonVisible has the last word.
    m_pBtnFullScreen->show();
    m_pBtnFullScreen_Exit->hide();
    emit signal_WinFullScreenExit();
}

void CLayoutTitlebarDlg::slot_Conference()
{
    // Sends the button's top-left corner in screen coordinates, so a receiver can place something
    // next to it without knowing the bar's layout.
    emit signal_Conference(m_pBtnConference->mapToGlobal(QPoint(0, 0)));
}

void CLayoutTitlebarDlg::slotConferenceInfo(kx::engine::KXConferenceInfo confInfo)
{
    // The conference name comes from outside the program, so it goes through outsideForLog before
    // it is written to the log.
    qInfo() << "confName:" << logging::outsideForLog(QString::fromStdString(confInfo.confName));
    // The setting is read afresh for each conference info, so a changed setting shows on the
    // button when the next info arrives.
    const bool show = incallrules::conferenceButtonVisible(
        confInfo, helpers::CAppConfigUtils::getInstance()->getShowConfInformation());
    m_pBtnConference->setVisible(show);
}

void CLayoutTitlebarDlg::showEvent(QShowEvent *event)
{
    qInfo() << "isVisible:" << isVisible();
    m_widgetScale.init(width(), height(), this);
    CBaseScaleDlg::showEvent(event);
    logButtonPlacesLater(this, {{"network", m_pBtnNetworkQuality},
                                {"fullscreen", m_pBtnFullScreen},
                                {"fullscreen exit", m_pBtnFullScreen_Exit}});
}

void CLayoutTitlebarDlg::moveEvent(QMoveEvent *event)
{
    m_widgetScale.init(width(), height(), this);
    CBaseScaleDlg::moveEvent(event);
    logButtonPlacesLater(this, {{"network", m_pBtnNetworkQuality},
                                {"fullscreen", m_pBtnFullScreen},
                                {"fullscreen exit", m_pBtnFullScreen_Exit}});
}

// Fixes the scale for good: later calls of onScreenChanged only restore it and neither restyle nor
// hide the bar. Zero or a negative value counts as 1.0.
void CLayoutTitlebarDlg::applyScale(double scale)
{
    m_bScaleFromOwner = true;
    m_bFirstShow = false;
    m_scale = m_dOwnerScale = scale > 0 ? scale : 1.0;
    // Takes the unscaled size, because the current one may already include an earlier scale.
    m_widgetScale.init(1233, 40, this);
    setScaledStyle(QString::fromLatin1(kQss));
    m_widgetScale.rescaleChildren(m_scale, this, false);
    // Replaces the fixed height from buildUi, with the fraction cut off: a scale of 1.25 gives 50,
    // and 1.33 gives 53. The width is not fixed here.
    setFixedHeight(int(40 * m_scale));
}

void CLayoutTitlebarDlg::onScreenChanged()
{
    qInfo() << "m_scale:" << m_scale;
    // A bar placed inside its manager keeps the manager's scale.
    if (m_bScaleFromOwner) {
        // Puts the owner's value back in case m_scale was changed for the new screen. Styles and
        // sizes need no work, as applyScale has already set them.
        m_scale = m_dOwnerScale;
        return;
    }
    // Reached only while applyScale has not been called; the bar then styles and sizes itself from
    // the base class's m_scale.
    setScaledStyle(QString::fromLatin1(kQss));
    m_widgetScale.rescale(m_scale, this);
    // Showing it again is the owning manager's business.
    hide();
}

} // namespace kx_app::views
