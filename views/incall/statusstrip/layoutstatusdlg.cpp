/*
 * Builds a strip of small notes in two rows: recording, live and speaker above, the cancel label
 * below. Each setter keeps its flag or name and shows or hides the matching area, while hasContent
 * reads the kept values so that the owner can decide about the whole strip. A language change sets
 * the texts again and rebuilds the speaker line from the stored name. Styling and sizing go
 * through onScreenChanged, which prefers the scale given to applyScale once there is one.
 */
#include "views/incall/statusstrip/layoutstatusdlg.h"

#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "app/linguist.h"
#include "app/windowtitles.h"
#include "custom_controls/clickedlabel.h"
#include "helpers/generalutils.h"
#include "views/common/seethroughshape.h"
#include "views/panels/overlay/recanimationlabel.h"

namespace kx_app::views {

namespace {
const char *const kQss = ":/resources/qss/incall/layout-status-dlg.qss";

QWidget *makeArea(QWidget *parent, const char *name, int margin)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    // Has Qt paint this plain container's background from the style sheet, where the object name
    // lets a rule address it.
    w->setAttribute(Qt::WA_StyledBackground);
    auto *l = new QHBoxLayout(w);
    // The margin also picks the spacing: 10, used for the area with a single label, gives 0; the 8
    // of the other areas gives 4 pixels between picture and text.
    l->setSpacing(margin == 10 ? 0 : 4);
    l->setContentsMargins(margin, 0, margin, 0);
    return w;
}
} // namespace

CLayoutStatusDlg::CLayoutStatusDlg(QWidget *parent) : CBaseScaleDlg(parent)
{
    setObjectName(QStringLiteral("CLayoutStatusDlg"));
    resize(400, 72);
    auto *vl = new QVBoxLayout(this);
    vl->setSpacing(8);
    vl->setContentsMargins(0, 0, 0, 0);

    auto *up = new QWidget(this);
    up->setObjectName(QStringLiteral("horizontalWidget_up"));
    auto *upl = new QHBoxLayout(up);
    upl->setSpacing(4);
    upl->setContentsMargins(0, 0, 0, 0);

    m_pWgtRecordArea = makeArea(up, "m_pWgtRecordArea", 8);
    m_pLblRecordImage = new RecAnimationLabel(m_pWgtRecordArea);
    m_pLblRecordImage->setObjectName(QStringLiteral("m_pLblRecordImage"));
    m_pLblRecordImage->setFixedSize(16, 16);
    m_pLblRecordText = new QLabel(m_pWgtRecordArea);
    m_pLblRecordText->setObjectName(QStringLiteral("m_pLblRecordText"));
    m_pLblRecordText->setAlignment(Qt::AlignCenter);
    m_pWgtRecordArea->layout()->addWidget(m_pLblRecordImage);
    m_pWgtRecordArea->layout()->addWidget(m_pLblRecordText);
    upl->addWidget(m_pWgtRecordArea);

    m_pWgtLiveArea = makeArea(up, "m_pWgtLiveArea", 8);
    m_pLblLiveImage = new QLabel(m_pWgtLiveArea);
    m_pLblLiveImage->setObjectName(QStringLiteral("m_pLblLiveImage"));
    m_pLblLiveImage->setFixedSize(32, 16);
    m_pLblLiveText = new QLabel(m_pWgtLiveArea);
    m_pLblLiveText->setObjectName(QStringLiteral("m_pLblLiveText"));
    m_pLblLiveText->setAlignment(Qt::AlignCenter);
    m_pWgtLiveArea->layout()->addWidget(m_pLblLiveImage);
    m_pWgtLiveArea->layout()->addWidget(m_pLblLiveText);
    upl->addWidget(m_pWgtLiveArea);

    m_pWgtSpeakerPromptArea = makeArea(up, "m_pWgtSpeakerPromptArea", 8);
    m_pLblSpeakerImage = new QLabel(m_pWgtSpeakerPromptArea);
    m_pLblSpeakerImage->setObjectName(QStringLiteral("m_pLblSpeakerImage"));
    m_pLblSpeakerImage->setFixedSize(16, 16);
    m_pLblSpeaker = new QLabel(m_pWgtSpeakerPromptArea);
    m_pLblSpeaker->setObjectName(QStringLiteral("m_pLblSpeaker"));
    // Names come from other sites: never interpreted as markup.
    m_pLblSpeaker->setTextFormat(Qt::PlainText);
    m_pWgtSpeakerPromptArea->layout()->addWidget(m_pLblSpeakerImage);
    m_pWgtSpeakerPromptArea->layout()->addWidget(m_pLblSpeaker);
    upl->addWidget(m_pWgtSpeakerPromptArea);
    // Takes up the spare width, so the areas stay packed to the left. A hidden area takes no room
    // in the layout: with recording hidden, the live note moves to the left edge.
    upl->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    vl->addWidget(up);

    auto *down = new QWidget(this);
    down->setObjectName(QStringLiteral("horizontalWidget_down"));
    auto *downl = new QHBoxLayout(down);
    downl->setSpacing(0);
    downl->setContentsMargins(0, 0, 0, 0);
    m_pWgtCancelPinnedVideoArea = makeArea(down, "m_pWgtCancelPinnedVideoArea", 10);
    m_pLblCancelPinnedVideo = new custom_controls::CClickedLabel(m_pWgtCancelPinnedVideoArea);
    m_pLblCancelPinnedVideo->setObjectName(QStringLiteral("m_pLblCancelPinnedVideo"));
    m_pLblCancelPinnedVideo->setAlignment(Qt::AlignCenter);
    m_pLblCancelPinnedVideo->setCursor(Qt::PointingHandCursor);
    m_pWgtCancelPinnedVideoArea->layout()->addWidget(m_pLblCancelPinnedVideo);
    downl->addWidget(m_pWgtCancelPinnedVideoArea);
    downl->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    vl->addWidget(down);

    // Has to follow the creation of the labels, since it writes to them without checking for null.
    retranslateUi();
    setAttribute(Qt::WA_TranslucentBackground);
    // Qt::Tool makes the strip a window of its own even when it has a parent; the parent still
    // owns and deletes it.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
    // The strip is sized for all its notes and most of it is see-through:
    // without a compositor that part would stand as a black box over the
    // video. Cut to what it paints.
    CSeeThroughShape::attach(this);

    // The areas start hidden to match the false flags and the empty name, so hasContent and the
    // widgets agree from the beginning.
    m_pWgtRecordArea->hide();
    m_pWgtLiveArea->hide();
    m_pWgtCancelPinnedVideoArea->hide();
    refreshSpeakerLine();
    m_pWgtSpeakerPromptArea->hide();
    connect(m_pLblCancelPinnedVideo, &custom_controls::CClickedLabel::clicked, this,
            &CLayoutStatusDlg::slotOnCancelPinnedVideoClicked);
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this, &CLayoutStatusDlg::slotOnLanguageChanged);
}

CLayoutStatusDlg::~CLayoutStatusDlg()
{
    qInfo() << "done";
}

// Leaves the speaker line out, as that text also needs the stored name; callers follow up with
// refreshSpeakerLine.
void CLayoutStatusDlg::retranslateUi()
{
    setWindowTitle(QCoreApplication::translate("CLayoutStatusDlg", "Dialog"));
    CWindowTitleKeeper::setPurpose(this, tr("Meeting status"));
    m_pLblRecordText->setText(QCoreApplication::translate("CLayoutStatusDlg", "Recording"));
    m_pLblLiveText->setText(QCoreApplication::translate("CLayoutStatusDlg", "Live On"));
    m_pLblCancelPinnedVideo->setText(QCoreApplication::translate("CLayoutStatusDlg", "Cancel pinned video"));
}

// The name "Ann" gives "Ann is speaking" when untranslated. Only one arg call runs, so a %1 inside
// a name stays as it is.
void CLayoutStatusDlg::refreshSpeakerLine() { m_pLblSpeaker->setText(tr("%1 is speaking").arg(m_strSpeakerName)); }

void CLayoutStatusDlg::setRecordingVisible(bool visible)
{
    // Kept apart from the widget's own state because hasContent must answer while the strip is
    // hidden.
    m_bRecording = visible;
    m_pWgtRecordArea->setVisible(visible);
}

void CLayoutStatusDlg::setLiveVisible(bool visible)
{
    m_bLive = visible;
    m_pWgtLiveArea->setVisible(visible);
}

void CLayoutStatusDlg::setCancelPinnedVideoVisible(bool visible)
{
    m_bCancelPinnedVideo = visible;
    m_pWgtCancelPinnedVideoArea->setVisible(visible);
}

void CLayoutStatusDlg::setSpeakerName(const QString &name)
{
    // The name is stored before the line is rebuilt, since refreshSpeakerLine reads the member. An
    // empty name still rewrites the line, but hides its area.
    m_strSpeakerName = name;
    refreshSpeakerLine();
    m_pWgtSpeakerPromptArea->setVisible(!helpers::CGeneralUtils::isNullOrEmpty(name));
}

bool CLayoutStatusDlg::hasContent() const
{
    // Asks the stored values and not isVisible, which is false for every child of a hidden strip;
    // an owner relying on that would never show the strip again.
    return m_bRecording || m_bLive || m_bCancelPinnedVideo || !m_strSpeakerName.isEmpty();
}

// isHidden looks at the area's own setting, so these getters give the right answer even while the
// strip is not on screen.
bool CLayoutStatusDlg::isRecordingAreaShown() const { return !m_pWgtRecordArea->isHidden(); }
bool CLayoutStatusDlg::isLiveAreaShown() const { return !m_pWgtLiveArea->isHidden(); }
bool CLayoutStatusDlg::isSpeakerAreaShown() const { return !m_pWgtSpeakerPromptArea->isHidden(); }
bool CLayoutStatusDlg::isCancelPinnedAreaShown() const { return !m_pWgtCancelPinnedVideoArea->isHidden(); }
QString CLayoutStatusDlg::speakerLine() const { return m_pLblSpeaker->text(); }

// Only reports the click. The label stays until the owner calls
// setCancelPinnedVideoVisible(false).
void CLayoutStatusDlg::slotOnCancelPinnedVideoClicked() { emit sigCancelPinnedVideoClicked(); }

void CLayoutStatusDlg::slotOnLanguageChanged()
{
    retranslateUi();
    // The speaker line is re-made from the kept name instead of going blank until
    // the next speaker update.
    refreshSpeakerLine();
}

// From the first call on, the owner's scale replaces the one held by the base class, and nothing
// here switches back. Zero or a negative value counts as 1.0, so applyScale(1.5) keeps 1.5 and
// applyScale(0) keeps 1.0. The scale is stored in both members before onScreenChanged uses it.
void CLayoutStatusDlg::applyScale(double scale)
{
    m_bFirstShow = false;
    m_bScaleFromOwner = true;
    m_scale = m_dOwnerScale = scale > 0 ? scale : 1.0;
    onScreenChanged();
}

void CLayoutStatusDlg::onScreenChanged()
{
    // A strip placed by its manager keeps the manager's scale.
    if (m_bScaleFromOwner)
        m_scale = m_dOwnerScale;
    setScaledStyle(QString::fromLatin1(kQss));
    // Comes after the style, because adjustSize follows the size hint and a new style can change
    // that hint.
    adjustSize();
}

} // namespace kx_app::views
