/*
 * Builds the audio tab and ties its controls to the engine: two device lists, a microphone level
 * bar, a test sound and a noise reduction switch. A refresh copies the engine's devices and
 * current choice into members and fills the combo boxes from them. A user's choice travels the
 * other way, from the id stored in the combo row to the engine. While the timer runs, each tick
 * polls the microphone level into the bar. The switch starts from the stored setting, and a change
 * of it is stored and passed to the engine.
 */
#include "views/settings/pages/audiosettingspage.h"

#include "app/repeatedline.h"
#include "engine/kxsdkmanager.h"
#include "helpers/userconfigutils.h"
#include "views/common/comboboxignorescroll.h"
#include "views/settings/model/mediasettings.h"
#include "views/settings/widgets/progressbaraudio.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDebug>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kx_app::views {

using helpers::CUserConfigUtils;
using kx::engine::KX_DEVICE_MIC;
using kx::engine::KX_DEVICE_SPEAKER;
using kx::engine::KX_DEVICE_TYPE;
using models::CKXSdkManager;

namespace {
// Sets the bar's range; each reading is scaled to the bar's maximum(), so the two cannot drift
// apart.
constexpr int kMeterMaximum = 360;
// Milliseconds between two readings, which makes five a second.
constexpr int kMeterIntervalMs = 200;
} // namespace

// The engine is kept as a reference to the caller's EngineRef, not as a copy, so that object must
// outlive the page.
CAudioSettingsPage::CAudioSettingsPage(QWidget *parent, const settings::EngineRef &engine)
    : QWidget(parent), m_engine(engine)
{
    setObjectName(QStringLiteral("tabSettingsAudio"));
    m_pColumn = new QWidget(this);
    m_pColumn->setObjectName(QStringLiteral("audioWidget"));
    // Made without a parent; column->addLayout() below hands it over. The widgets put into it
    // already belong to m_pColumn.
    auto *grid = new QGridLayout;
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(8);

    // Makes an empty label that holds the caption column open on rows without a caption. The order
    // of the calls fixes the order in m_spacers, which updateScale() relies on: first the 16 high
    // one, then the 32 high one.
    auto spacer = [&](const char *name, int h) {
        auto *l = new QLabel(m_pColumn);
        l->setObjectName(QLatin1String(name));
        l->setFixedSize(92, h);
        m_spacers.append(l);
        return l;
    };
    m_pLblMic = new QLabel(m_pColumn);
    m_pLblMic->setObjectName(QStringLiteral("lblMic"));
    m_pLblMic->setFixedSize(92, 32);
    m_pCbbMic = new CComboBoxIgnoreScroll(m_pColumn);
    m_pCbbMic->setObjectName(QStringLiteral("cbbMic"));
    m_pCbbMic->setFixedHeight(32);
    m_pCbbMic->initListView();
    m_pPgbMic = new CProgressBarAudio(m_pColumn);
    m_pPgbMic->setObjectName(QStringLiteral("pgbMic"));
    m_pPgbMic->setFixedSize(312, 16);
    m_pPgbMic->setRange(0, kMeterMaximum);
    // A tenth of the range, 36 of 360, shows until the first reading arrives.
    m_pPgbMic->setValue(36);
    m_pPgbMic->setTextVisible(false);
    m_pLblSpeaker = new QLabel(m_pColumn);
    m_pLblSpeaker->setObjectName(QStringLiteral("lblSpeaker"));
    m_pLblSpeaker->setFixedSize(92, 32);
    m_pCbbSpeaker = new CComboBoxIgnoreScroll(m_pColumn);
    m_pCbbSpeaker->setObjectName(QStringLiteral("cbbSpeaker"));
    m_pCbbSpeaker->setFixedHeight(32);
    m_pCbbSpeaker->initListView();
    m_pBtnPlayTestSound = new QPushButton(m_pColumn);
    m_pBtnPlayTestSound->setObjectName(QStringLiteral("btnPlayTestSound"));
    m_pBtnPlayTestSound->setCursor(Qt::PointingHandCursor);
    m_pBtnPlayTestSound->setFixedSize(104, 32);
    m_pLblPlayTestSoundTip = new QLabel(m_pColumn);
    m_pLblPlayTestSoundTip->setObjectName(QStringLiteral("lblPlayTestSoundTip"));
    m_pLblPlayTestSoundTip->setProperty("hint", true);

    grid->addWidget(m_pLblMic, 0, 0);
    grid->addWidget(m_pCbbMic, 0, 1, 1, 2);
    grid->addWidget(spacer("lblMic_2", 16), 1, 0);
    grid->addWidget(m_pPgbMic, 1, 1, 1, 2, Qt::AlignLeft);
    grid->addWidget(m_pLblSpeaker, 2, 0);
    grid->addWidget(m_pCbbSpeaker, 2, 1, 1, 2);
    grid->addWidget(spacer("lblSpeaker_2", 32), 3, 0);
    grid->addWidget(m_pBtnPlayTestSound, 3, 1);
    grid->addWidget(m_pLblPlayTestSoundTip, 3, 2);
    // The spare width goes to the last column. The combo boxes span it and grow with the page,
    // while the test button keeps its width.
    grid->setColumnStretch(2, 1);

    auto *panel = new QWidget(m_pColumn);
    panel->setObjectName(QStringLiteral("m_pWgtAINoiseReductionPanel"));
    auto *panelLayout = new QVBoxLayout(panel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    m_pChkBoxAINoiseReduction = new QCheckBox(panel);
    m_pChkBoxAINoiseReduction->setObjectName(QStringLiteral("m_pChkBoxAINoiseReduction"));
    m_pChkBoxAINoiseReduction->setCursor(Qt::PointingHandCursor);
    m_pLblAINoiseReduction = new QLabel(panel);
    m_pLblAINoiseReduction->setObjectName(QStringLiteral("lblAINoiseReduction"));
    m_pLblAINoiseReduction->setProperty("hint", true);
    m_pLblAINoiseReduction->setWordWrap(true);
    m_pLblAINoiseReduction->setIndent(22);
    m_pLblAINoiseReduction->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    panelLayout->addWidget(m_pChkBoxAINoiseReduction);
    panelLayout->addWidget(m_pLblAINoiseReduction);

    auto *column = new QVBoxLayout(m_pColumn);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(16);
    column->addLayout(grid);
    column->addWidget(panel);
    column->addStretch();
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_pColumn);

    m_pMicMeterTimer = new QTimer(this);
    // Sets the texts for the first time. It uses the labels, the button and the check box without
    // null checks, so it has to come after they are built.
    retranslate();

    // activated fires for a user's choice only, not for a row set by code, so refilling a list
    // does not come back through these slots. The overload is named because activated can exist in
    // more than one form.
    connect(m_pCbbMic, qOverload<int>(&QComboBox::activated), this, &CAudioSettingsPage::slt_micSelected);
    connect(m_pCbbSpeaker, qOverload<int>(&QComboBox::activated), this, &CAudioSettingsPage::slt_speakerSelected);
    connect(m_pBtnPlayTestSound, &QPushButton::clicked, this, &CAudioSettingsPage::slt_playTestSound);
    connect(m_pChkBoxAINoiseReduction, &QCheckBox::toggled, this,
            &CAudioSettingsPage::slotOnChkBoxAINoiseReduction);
    connect(m_pMicMeterTimer, &QTimer::timeout, this, &CAudioSettingsPage::slt_updateMicVolume);
}

void CAudioSettingsPage::retranslate()
{
    m_pLblMic->setText(tr("Microphone"));
    m_pLblSpeaker->setText(tr("Speaker"));
    m_pBtnPlayTestSound->setText(tr("Play Test Music"));
    m_pLblPlayTestSoundTip->setText(tr("Play the test music."));
    m_pChkBoxAINoiseReduction->setText(tr("Intelligent Noise Reduction"));
    m_pLblAINoiseReduction->setText(
        tr("When enabled, noise other than people voice is reduced intelligently."));
}

void CAudioSettingsPage::load()
{
    // setChecked() emits toggled only when the state changes. A stored "on" applied to a fresh,
    // unchecked box therefore also runs slotOnChkBoxAINoiseReduction(), which switches the engine
    // on.
    m_pChkBoxAINoiseReduction->setChecked(CUserConfigUtils::getInstance()->getAINoiseReduction());
}

void CAudioSettingsPage::updateScale(double scale)
{
    // A zero or negative scale falls back to 1.0. Sizes are computed from the unscaled numbers
    // each time, so repeated calls do not add up; int() cuts the fraction, so 92 at 1.1 gives 101.
    m_scale = scale > 0 ? scale : 1.0;
    m_pCbbMic->setScale(m_scale);
    m_pCbbSpeaker->setScale(m_scale);
    m_pPgbMic->setScale(m_scale);
    m_pPgbMic->setFixedSize(int(312 * m_scale), int(16 * m_scale));
    m_pCbbMic->setFixedHeight(int(32 * m_scale));
    m_pCbbSpeaker->setFixedHeight(int(32 * m_scale));
    m_pLblMic->setFixedSize(int(92 * m_scale), int(32 * m_scale));
    m_pLblSpeaker->setFixedSize(int(92 * m_scale), int(32 * m_scale));
    m_pBtnPlayTestSound->setFixedSize(int(104 * m_scale), int(32 * m_scale));
    // Index 0 is the spacer beside the level bar and index 1 the one beside the test button, in
    // the order the constructor made them.
    if (m_spacers.size() == 2) {
        m_spacers[0]->setFixedSize(int(92 * m_scale), int(16 * m_scale));
        m_spacers[1]->setFixedSize(int(92 * m_scale), int(32 * m_scale));
    }
    if (auto *l = m_pColumn->layout()) {
        const int h = int(24 * m_scale), v = int(24 * m_scale);
        l->setContentsMargins(h, v, h, v);
    }
}

void CAudioSettingsPage::startMeter()
{
    qInfo() << "Start mic meter";
    // Starting a timer that already runs restarts its interval, so a repeated call does no more
    // than delay the next tick.
    m_pMicMeterTimer->start(kMeterIntervalMs);
}

void CAudioSettingsPage::stopMeter()
{
    // Logged only for a real stop; stopping an idle timer is harmless, so callers need not check
    // first.
    if (m_pMicMeterTimer->isActive())
        qInfo() << "Stop mic meter";
    m_pMicMeterTimer->stop();
}

bool CAudioSettingsPage::isMeterRunning() const { return m_pMicMeterTimer->isActive(); }

QString CAudioSettingsPage::testSoundFile()
{
    // Worked out once, on the first call, which must come after the application object exists
    // because applicationDirPath() depends on it.
    static const QString path = QCoreApplication::applicationDirPath() + QStringLiteral("/resources/sounds/speaker.wav");
    return path;
}

void CAudioSettingsPage::slt_refreshAudioDevices()
{
    qInfo();
    refreshMicComboBox();
    refreshSpeakerComboBox();
    // Comes after both lists are refilled, because the refresh may have moved the engine to
    // another microphone.
    if (m_bCurrent)
        m_engine->enableMicMeter(true);
    qInfo() << "done";
}

void CAudioSettingsPage::refreshMicComboBox() { refreshCombo(KX_DEVICE_MIC); }

void CAudioSettingsPage::refreshSpeakerComboBox() { refreshCombo(KX_DEVICE_SPEAKER); }

// Refills one list from the engine and makes its selection agree with the engine's device. One
// body serves both kinds; the references below pick the members that belong to the kind.
void CAudioSettingsPage::refreshCombo(KX_DEVICE_TYPE type)
{
    const bool mic = type == KX_DEVICE_MIC;
    qInfo() << (mic ? "mic" : "speaker");
    auto &devices = mic ? m_audioCaptureDevices : m_audioPlaybackDevices;
    auto &current = mic ? m_currentMic : m_currentSpeaker;
    CComboBoxIgnoreScroll *combo = mic ? m_pCbbMic : m_pCbbSpeaker;
    // Stored before the combo box is filled, since selectDevice(), called further down, gives up
    // when this list is empty.
    devices = m_engine->getDevices(type);
    current = m_engine->getDevice(type);
    const char *kind = mic ? "mic" : "speaker";
    qInfo().nospace() << "selected " << kind << ", id:" << current.id
                      << ", name:" << QString::fromStdString(current.name);
    const QString systemDefault =
        mic ? QStringLiteral("System Default Microphone") : QStringLiteral("System Default Speaker");
    combo->clearItems();
    QList<unsigned> ids;
    for (const auto &d : devices) {
        QString name = QString::fromStdString(d.name);
        qInfo().nospace() << kind << ", id:" << d.id << ", name:" << name;
        // Compared with the engine's untranslated name; only the text shown is translated, and the
        // log above keeps the original.
        if (name == systemDefault)
            name = tr("System Default");
        // The id travels with the row, so selectDevice() can find the device from the row alone.
        // ids grows in step, which keeps its indexes equal to the combo rows.
        combo->addItem(name, d.id);
        ids.append(d.id);
    }
    // A negative row means that the engine's current device is not in the list.
    const int row = settings::deviceRowOf(ids, current.id);
    if (row >= 0) {
        qInfo().nospace() << "Found selected " << kind;
        combo->setCurrentRow(row);
    } else if (!ids.isEmpty()) {
        qInfo().nospace() << "Not found selected " << kind << " and set " << kind << " to the first";
        combo->setCurrentRow(0);
        // Setting the row does not emit activated, so the engine has to be told of the fallback
        // explicitly. This reads the id from row 0, which is why the rows must be filled by now.
        selectDevice(type, 0);
    } else {
        qInfo().nospace() << "Empty " << kind << " list";
        // No device at all: the selection is cleared and the engine is left alone.
        combo->setCurrentRow(-1);
    }
}

void CAudioSettingsPage::slt_micSelected(int index) { selectDevice(KX_DEVICE_MIC, index); }

void CAudioSettingsPage::slt_speakerSelected(int index) { selectDevice(KX_DEVICE_SPEAKER, index); }

// Shared end of a user's choice and of the fallback in refreshCombo(). The device comes from the
// id in the combo row, not from the device list, which serves only as a check.
void CAudioSettingsPage::selectDevice(KX_DEVICE_TYPE type, int index)
{
    const bool mic = type == KX_DEVICE_MIC;
    const auto &devices = mic ? m_audioCaptureDevices : m_audioPlaybackDevices;
    CComboBoxIgnoreScroll *combo = mic ? m_pCbbMic : m_pCbbSpeaker;
    const unsigned id = combo->itemData(index, Qt::UserRole).toUInt();
    qInfo().nospace() << "index:" << index << ", id:" << id
                      << (mic ? ", m_audioCaptureDevices.size:" : ", m_audioPlaybackDevices.size:")
                      << devices.size();
    // Without devices the row carries no usable id: a missing value turns into 0 through toUInt(),
    // and this return keeps it from the engine.
    if (devices.empty()) {
        qWarning() << (mic ? "The mic device list is empty" : "The speaker device list is empty");
        return;
    }
    m_engine->setDevice(type, id);
    // Asked for again after a switch of either kind, but only while this is the current page.
    if (m_bCurrent)
        m_engine->enableMicMeter(true);
}

void CAudioSettingsPage::slt_updateMicVolume()
{
    // With no microphone listed the engine is not asked for a level and the bar keeps its last
    // value.
    if (m_audioCaptureDevices.empty()) {
        // Checked at every meter tick: once a minute is enough for the log.
        static kx_app::logging::CRepeatedLine line;
        if (line.pass())
            qInfo() << "audioCaptureDevices = NULL";
        return;
    }
    // The engine's level is a fraction of full scale; anything outside 0..1 is
    // clamped rather than left for the bar to ignore.
    m_pPgbMic->setValue(settings::meterValue(m_engine->getMicVolume(), m_pPgbMic->maximum()));
}

void CAudioSettingsPage::slt_playTestSound()
{
    qInfo();
    // The button is a toggle: a click during playback stops it and starts nothing. The engine is
    // asked each time, so a sound that ended by itself needs no bookkeeping here.
    if (m_engine->isAudioPlaying()) {
        m_engine->stopAudioPlay();
        return;
    }
    // The file has to be set before playback starts.
    m_engine->setAudioFile(testSoundFile());
    m_engine->startAudioPlay(0);
}

void CAudioSettingsPage::slotOnChkBoxAINoiseReduction(bool checked)
{
    qInfo() << checked;
    // Stored first and then applied at once. load() can lead here too, in which case the value
    // just read is written back unchanged.
    CUserConfigUtils::getInstance()->setAINoiseReduction(checked);
    m_engine->enableNoiseSuppression(checked);
}

} // namespace kx_app::views
