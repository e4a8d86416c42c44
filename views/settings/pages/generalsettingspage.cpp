/*
 * Builds a scrolling page of general options and applies each change as soon as the user makes it,
 * with no separate save step. The constructor creates the widgets and gives them their texts
 * before it connects any signal. After that load() copies the current state into them: the call
 * rate from the engine, the language from CLinguist, the rest from the user configuration. Because
 * the slots are already connected by then, loading can run them too, so the slots with wider
 * effects first compare the new value with the one in force. The call rate and a typed snapshot
 * folder can be refused, and the widget then goes back to the value in use. Texts and sizes are
 * set apart from the values, in retranslate() and updateScale().
 */
#include "views/settings/pages/generalsettingspage.h"

#include "app/linguist.h"
#include "engine/kxsdkmanager.h"
#include "helpers/appconfigutils.h"
#include "helpers/userconfigutils.h"
#include "views/common/alertdlg.h"
#include "views/common/comboboxignorescroll.h"
#include "views/settings/model/generalsettings.h"
#include "views/settings/widgets/refusednote.h"
#include "views/settings/widgets/sliderfontsize.h"

#include <QCheckBox>
#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace kx_app::views {

using helpers::CAppConfigUtils;
using helpers::CUserConfigUtils;
using models::CKXSdkManager;
using models::CLinguist;

namespace {
// Puts a label, a control and an optional extra widget side by side in a new named panel, which it
// returns for the caller to place in a layout. The widgets may be created without a parent,
// because they are handed to the panel here and are then deleted with it. Only the control has a
// stretch factor, so it takes the spare width while the label and the extra keep theirs.
QWidget *row(QWidget *parent, const char *name, QWidget *label, QWidget *control, QWidget *extra = nullptr)
{
    auto *w = new QWidget(parent);
    w->setObjectName(QLatin1String(name));
    auto *l = new QHBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    label->setParent(w);
    control->setParent(w);
    l->addWidget(label);
    l->addWidget(control, 1);
    if (extra) {
        extra->setParent(w);
        l->addWidget(extra);
    }
    return w;
}
} // namespace

// The order matters: widgets first, then their texts, then the connections. A combo box emits
// currentIndexChanged when its first item is added, as its index goes from -1 to 0. With the slots
// already connected, filling the language box would switch the program to the first language, and
// filling the disable-time box would store 1 over the user's choice.
CGeneralSettingsPage::CGeneralSettingsPage(bool siteNameCustomization, QWidget *parent,
                                           const settings::EngineRef &engine)
    : QWidget(parent), m_engine(engine)
{
    setObjectName(QStringLiteral("tabSettingsGeneral"));
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("m_pScrollGeneral"));
    // Lets the column follow the width of the viewport. With the horizontal bar switched off, a
    // column wider than the view could not be scrolled sideways.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab moves between the options, not onto the page itself.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Has no parent yet; scroll->setWidget() below takes ownership of it once it is filled.
    m_pColumn = new QWidget;
    m_pColumn->setObjectName(QStringLiteral("generalWidget"));
    auto *column = new QVBoxLayout(m_pColumn);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);

    m_pLblCallRate = new QLabel;
    // 92, like the other fixed sizes and margins here, is the value for scale 1.0. updateScale()
    // repeats these numbers, so a change has to be made in both places.
    m_pLblCallRate->setFixedWidth(92);
    m_pLblCallRate->setObjectName(QStringLiteral("label_callrate"));
    m_pCmbBoxCallRate = new CComboBoxIgnoreScroll;
    m_pCmbBoxCallRate->setObjectName(QStringLiteral("m_pCmbBoxCallRate"));
    m_pCmbBoxCallRate->initListView();
    m_pCmbBoxCallRate->setFixedHeight(32);
    // The second member of a pair is the text shown and the first is the rate itself, kept as item
    // data. load() and the call rate slot find rows by that data, so the order of the table does
    // not matter to them.
    for (const auto &rate : settings::callRateTable())
        m_pCmbBoxCallRate->addItem(rate.second, rate.first);
    column->addWidget(row(m_pColumn, "m_pWgtCallRatePanel", m_pLblCallRate, m_pCmbBoxCallRate));
    // Says so when the engine refuses a call rate; the box goes back to the one in use.
    m_pLblCallRateRefused = makeRefusedNote(m_pColumn, "lblCallRateRefused");
    column->addWidget(m_pLblCallRateRefused);

    m_pLblLanguage = new QLabel;
    m_pLblLanguage->setFixedWidth(92);
    m_pLblLanguage->setObjectName(QStringLiteral("label_language"));
    m_pCmbBoxLanguage = new CComboBoxIgnoreScroll;
    m_pCmbBoxLanguage->setObjectName(QStringLiteral("m_pCmbBoxLanguage"));
    m_pCmbBoxLanguage->initListView();
    m_pCmbBoxLanguage->setFixedHeight(32);
    // The item data is the language value that load() searches for and the slot reads back. The
    // row order counts as well, since retranslate() renames the items by their index.
    m_pCmbBoxLanguage->addItem(tr("Simplified-Chinese_Language"), int(CLinguist::ZH_CN));
    m_pCmbBoxLanguage->addItem(tr("English_Language"), int(CLinguist::EN_US));
    column->addWidget(row(m_pColumn, "m_pWgtLanguagePanel", m_pLblLanguage, m_pCmbBoxLanguage));

    m_pLblSnapshot = new QLabel;
    m_pLblSnapshot->setFixedWidth(92);
    m_pLblSnapshot->setObjectName(QStringLiteral("label_snapshot"));
    m_pSnapshotPath = new QLineEdit;
    m_pSnapshotPath->setObjectName(QStringLiteral("m_pSnapshotPath"));
    m_pSnapshotPath->setFixedHeight(32);
    m_pBtnChangeSnapshotPath = new QPushButton;
    m_pBtnChangeSnapshotPath->setObjectName(QStringLiteral("m_pBtnChangeSnapshotPath"));
    m_pBtnChangeSnapshotPath->setCursor(Qt::PointingHandCursor);
    m_pBtnChangeSnapshotPath->setFixedSize(104, 32);
    column->addWidget(row(m_pColumn, "m_pWgtSnapshotPathPanel", m_pLblSnapshot, m_pSnapshotPath,
                          m_pBtnChangeSnapshotPath));

    // Adds a check box at the current end of the column, so the order of the calls below is the
    // order on the screen. The text is left to retranslate().
    auto addBox = [&](const char *name) {
        auto *box = new QCheckBox(m_pColumn);
        box->setObjectName(QLatin1String(name));
        box->setCursor(Qt::PointingHandCursor);
        column->addWidget(box);
        return box;
    };
    // Adds an explanatory line at the end of the column. It has to be called straight after the
    // box it explains, or the text lands under another option.
    auto addHint = [&](const char *name) {
        auto *hint = new QLabel(m_pColumn);
        hint->setObjectName(QLatin1String(name));
        hint->setProperty("hint", true);
        hint->setWordWrap(true);
        hint->setIndent(22);
        column->addWidget(hint);
        return hint;
    };
    m_pChkBoxDisableCameraOnJoinConf = addBox("m_pChkBoxDisableCameraOnJoinConf");
    m_pChkBoxDisableMicOnJoinConf = addBox("m_pChkBoxDisableMicOnJoinConf");
    m_pChkBoxAutoLogin = addBox("m_pChkBoxAutoLogin");
    m_pChkBoxAutoAnswer = addBox("m_pChkBoxAutoAnswer");
    m_pChkBoxAutoSaveWhiteBoardSnapshot = addBox("m_pChkBoxAutoSaveWhiteBoardSnapshot");
    m_pChkBoxSeperateWin4RemoteContent = addBox("m_pChkBoxSeperateWin4RemoteContent");
    m_pLblSeperateHint = addHint("lblSeperateWin4RemoteContent");
    m_pChkBoxAutoHideSiteName = addBox("m_pChkBoxAutoHideSiteName");
    m_pLblAutoHideHint = addHint("lblAutoHideName");
    m_pChkBoxDisablePrompt = addBox("m_pChkBoxDisablePrompt");
    m_pLblPromptHint = addHint("lblClosePrompt");
    m_pChkBoxFullScreenOnCallConnected = addBox("m_pChkBoxFullScreenOnCallConnected");

    m_pLblSiteNameSize = new QLabel;
    m_pLblSiteNameSize->setObjectName(QStringLiteral("label_sitenamesize"));
    m_pSliderSiteNameSize = new CSliderFontsize;
    m_pSliderSiteNameSize->setObjectName(QStringLiteral("hSlider_sitenamesize"));
    m_pSliderSiteNameSize->setOrientation(Qt::Horizontal);
    m_pSliderSiteNameSize->setTickPosition(QSlider::TicksBelow);
    m_pSliderSiteNameSize->setCursor(Qt::PointingHandCursor);
    m_pSliderSiteNameSize->setFixedHeight(50);
    // Three levels, 0 to 2. The page step is set to 1 as well because the default of 10 would
    // carry a click on the groove or a Page key from one end to the other.
    m_pSliderSiteNameSize->setRange(0, 2);
    m_pSliderSiteNameSize->setSingleStep(1);
    m_pSliderSiteNameSize->setPageStep(1);
    m_pWgtSiteNameSize = row(m_pColumn, "widget_sitenamesize", m_pLblSiteNameSize, m_pSliderSiteNameSize);
    column->addWidget(m_pWgtSiteNameSize);
    // The row is still created when site name customization is on, only hidden, so load(),
    // retranslate() and updateScale() can use its widgets without a check.
    m_pWgtSiteNameSize->setVisible(!siteNameCustomization);

    m_pLblDisableTime = new QLabel;
    m_pLblDisableTime->setObjectName(QStringLiteral("DisableTime"));
    m_pCmbBoxDisableTime = new CComboBoxIgnoreScroll;
    m_pCmbBoxDisableTime->setObjectName(QStringLiteral("m_pCmbBoxDisableTime"));
    m_pCmbBoxDisableTime->initListView();
    m_pCmbBoxDisableTime->setFixedHeight(32);
    // The order of these four items is part of the stored format: the slot stores the row plus
    // one, and load() subtracts one again. Moving an item or putting one in between would give
    // values already stored another meaning.
    m_pCmbBoxDisableTime->addItem(tr("DisableTime_undisable"), int(CLinguist::UNDISABLE));
    m_pCmbBoxDisableTime->addItem(tr("DisableTime_threeSeconds"), int(CLinguist::THREESECONDS));
    m_pCmbBoxDisableTime->addItem(tr("DisableTime_fiveSeconds"), int(CLinguist::FIVESECONDS));
    m_pCmbBoxDisableTime->addItem(tr("DisableTime_tenSeconds"), int(CLinguist::TENSECONDS));
    // One read stores the default when the key is missing.
    CUserConfigUtils::getInstance()->getDisableTime();
    m_pWgtDisableTime = row(m_pColumn, "m_pWgtDisableTime", m_pLblDisableTime, m_pCmbBoxDisableTime);
    column->addWidget(m_pWgtDisableTime);
    m_pWgtDisableTime->setVisible(CAppConfigUtils::getInstance()->getSpecificToolbar4Qel());
    // Takes up the spare height, so that the rows stay together at the top of a tall window.
    column->addStretch();

    scroll->setWidget(m_pColumn);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    m_pSnapshotPath->setText(CUserConfigUtils::getInstance()->getScreenPicPathUtf8());
    // Needs all the widgets above to exist, as it sets their texts without checking the pointers.
    retranslate();

    connect(m_pCmbBoxCallRate, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CGeneralSettingsPage::slotOnCallRateCurrentIndexChanged);
    connect(m_pCmbBoxLanguage, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CGeneralSettingsPage::slotOnLanguageCurrentIndexChanged);
    connect(m_pCmbBoxDisableTime, qOverload<int>(&QComboBox::currentIndexChanged), this,
            &CGeneralSettingsPage::slotOnDisableCurrentIndexChanged);
    connect(m_pSnapshotPath, &QLineEdit::editingFinished, this, &CGeneralSettingsPage::slotOnSnapshotPathEdited);
    connect(m_pBtnChangeSnapshotPath, &QPushButton::clicked, this,
            &CGeneralSettingsPage::slotOnClick4ChangeSnapshotPath);
    connect(m_pChkBoxDisableCameraOnJoinConf, &QCheckBox::toggled, this,
            &CGeneralSettingsPage::slotOnChkBoxDisableCameraOnJoinConfToggled);
    connect(m_pChkBoxDisableMicOnJoinConf, &QCheckBox::toggled, this,
            &CGeneralSettingsPage::slotOnChkBoxDisableMicOnJoinConfToggled);
    connect(m_pChkBoxAutoLogin, &QCheckBox::toggled, this, &CGeneralSettingsPage::slotOnChkBoxAutoLoginToggled);
    connect(m_pChkBoxAutoAnswer, &QCheckBox::toggled, this, &CGeneralSettingsPage::slotOnChkBoxAutoAnswerToggled);
    connect(m_pChkBoxAutoSaveWhiteBoardSnapshot, &QCheckBox::toggled, this,
            &CGeneralSettingsPage::slotOnChkBoxAutoSaveWhiteBoardSnapshot);
    connect(m_pChkBoxSeperateWin4RemoteContent, &QCheckBox::toggled, this,
            &CGeneralSettingsPage::slotOnSeperateWin4RemoteContent);
    connect(m_pChkBoxAutoHideSiteName, &QCheckBox::toggled, this, &CGeneralSettingsPage::slotOnAutoHideSiteName);
    connect(m_pChkBoxDisablePrompt, &QCheckBox::toggled, this, &CGeneralSettingsPage::slotOnChkBoxDisablePrompt);
    connect(m_pChkBoxFullScreenOnCallConnected, &QCheckBox::toggled, this,
            &CGeneralSettingsPage::slotOnChkBoxFullScreenOnCallConnected);
    connect(m_pSliderSiteNameSize, &QSlider::valueChanged, this,
            &CGeneralSettingsPage::slt_sitenamefontsize_valueChanged);
}

// Sets only texts, so it can be called again at any time after construction without changing a
// setting.
void CGeneralSettingsPage::retranslate()
{
    m_pLblCallRate->setText(tr("Call Rate"));
    m_pLblLanguage->setText(tr("Language"));
    m_pLblSnapshot->setText(tr("Snap Path"));
    m_pBtnChangeSnapshotPath->setText(tr("Change Path"));
    m_pChkBoxDisableCameraOnJoinConf->setText(tr("Turn off Camera"));
    m_pChkBoxDisableMicOnJoinConf->setText(tr("Turn off Microphone"));
    m_pChkBoxAutoLogin->setText(tr("Login automatically when app starts up"));
    m_pChkBoxAutoAnswer->setText(tr("Answer incoming calls automatically"));
    m_pChkBoxAutoSaveWhiteBoardSnapshot->setText(tr("Automatic save a snapshot when close whiteboard"));
    m_pChkBoxSeperateWin4RemoteContent->setText(
        tr("Use a separate window when viewing the video content shared by others"));
    m_pLblSeperateHint->setText(tr("Not recommended to turn on with single monitor."));
    m_pChkBoxAutoHideSiteName->setText(tr("Hide participant's names automatically"));
    m_pLblAutoHideHint->setText(tr("If checked, the site name of participant is hidden automatically."));
    m_pChkBoxDisablePrompt->setText(tr("Disable prompt"));
    m_pLblPromptHint->setText(
        tr("If checked, prompt information such as network status is not popup after joining conference."));
    m_pChkBoxFullScreenOnCallConnected->setText(tr("Full screen when entering a meeting"));
    m_pLblSiteNameSize->setText(tr("Site name size"));
    m_pLblDisableTime->setText(tr("DisableTime"));
    // The two language items follow the language; the disable-time items keep the
    // texts of the language the page was built in.
    m_pCmbBoxLanguage->setItemText(0, tr("Simplified-Chinese_Language"));
    // setItemText() keeps the item's data and the current row, so the language slot does not run
    // and load() still finds the row by its language value.
    m_pCmbBoxLanguage->setItemText(1, tr("English_Language"));
}

// Brings the widgets in line with the values in force and can be repeated. The snapshot path is
// not among them: the constructor fills it in, and the snapshot slots update it from then on.
void CGeneralSettingsPage::load()
{
    const int rate = m_engine->getBandwidth();
    qInfo() << "current call rate:" << rate;
    // findData() gives -1 for a rate that is not in the table. The box then stays on the row it
    // had, as choosing a substitute row would run the slot and ask the engine for a different
    // rate.
    const int rateRow = m_pCmbBoxCallRate->findData(rate, Qt::UserRole, Qt::MatchExactly);
    if (rateRow >= 0)
        m_pCmbBoxCallRate->setCurrentRow(rateRow);

    // Selecting the row of the language in use has no further effect, because the slot compares
    // the two before it changes anything.
    const int langRow = m_pCmbBoxLanguage->findData(int(CLinguist::getInstance()->getLanguage()));
    if (langRow >= 0)
        m_pCmbBoxLanguage->setCurrentRow(langRow);
    else
        qInfo() << "Not found the suitable language";

    // The stored values are gathered before the widgets are touched, since setting a widget can
    // run a slot that writes to the same store.
    const auto s = settings::GeneralSettings::fromStore(CUserConfigUtils::getInstance());
    // Stored values run from 1 to 4 and rows from 0 to 3: a stored 3 selects row 2, the
    // five-second item, and the slot turns row 2 back into 3. A value outside the range leaves the
    // box as it is.
    if (s.disableTime >= 1 && s.disableTime <= 4)
        m_pCmbBoxDisableTime->setCurrentRow(s.disableTime - 1);
    // toggled is emitted only when the state really changes. A box that changes here passes the
    // value just loaded on to its setter; one that already matches does nothing.
    m_pChkBoxDisableCameraOnJoinConf->setChecked(s.disableCameraOnJoin);
    m_pChkBoxDisableMicOnJoinConf->setChecked(s.disableMicOnJoin);
    m_pChkBoxAutoLogin->setChecked(s.autoLogin);
    m_pChkBoxAutoAnswer->setChecked(s.autoAnswer);
    m_pChkBoxAutoSaveWhiteBoardSnapshot->setChecked(s.autoSaveWhiteBoardSnapshot);
    m_pChkBoxSeperateWin4RemoteContent->setChecked(s.separateContentWindow);
    m_pChkBoxAutoHideSiteName->setChecked(s.autoHideSiteName);
    m_pChkBoxDisablePrompt->setChecked(s.disablePrompt);
    m_pChkBoxFullScreenOnCallConnected->setChecked(s.fullScreenOnCallConnected);
    // The slider limits the value to its range of 0 to 2. Its slot ignores a level equal to the
    // stored one, so ordinary loading does not announce a change of font size.
    m_pSliderSiteNameSize->setValue(s.siteNameFontSizeLevel);
    m_pSliderSiteNameSize->setShowScale(true);
}

// Computes each size from its value at scale 1.0, not from the present size, so repeated calls do
// not add up. Results are cut to whole pixels: at 1.25 the label width of 92 becomes 115 and the
// slider height of 50 becomes 62.
void CGeneralSettingsPage::updateScale(double scale)
{
    // A zero or negative scale would collapse the widgets, so it counts as 1.0.
    m_scale = scale > 0 ? scale : 1.0;
    for (auto *combo : {m_pCmbBoxCallRate, m_pCmbBoxLanguage, m_pCmbBoxDisableTime}) {
        combo->setScale(m_scale);
        combo->setFixedHeight(int(32 * m_scale));
    }
    for (auto *label : {m_pLblCallRate, m_pLblLanguage, m_pLblSnapshot})
        label->setFixedWidth(int(92 * m_scale));
    m_pSliderSiteNameSize->setScale(m_scale);
    m_pSliderSiteNameSize->setFixedHeight(int(50 * m_scale));
    m_pBtnChangeSnapshotPath->setFixedSize(int(104 * m_scale), int(32 * m_scale));
    m_pSnapshotPath->setFixedHeight(int(32 * m_scale));
    if (auto *l = m_pColumn->layout()) {
        const int h = int(24 * m_scale), v = int(24 * m_scale);
        l->setContentsMargins(h, v, h, v);
        l->setSpacing(int(12 * m_scale));
    }
}

// Asks the engine for the chosen rate and, if it declines, restores the box and shows the note
// under it. The index argument is not needed, as the rate is the data of the current item.
void CGeneralSettingsPage::slotOnCallRateCurrentIndexChanged(int)
{
    const int a = m_pCmbBoxCallRate->currentData(Qt::UserRole).toInt();
    const int b = m_engine->getBandwidth();
    qInfo() << "Set call rate to:" << a << ", current call rate:" << b;
    // The engine is not called when it already runs at the chosen rate, which is the case when
    // load() selects the row. Both an unchanged and an accepted rate remove the note left by an
    // earlier refusal.
    if (a == b || m_engine->setBandwidth(unsigned(a))) {
        m_pLblCallRateRefused->hide();
        return;
    }
    // Refused: the engine keeps its rate, and so does the box.
    const int row = m_pCmbBoxCallRate->findData(b, Qt::UserRole, Qt::MatchExactly);
    if (row >= 0) {
        // Without the blocker, putting the row back would emit currentIndexChanged and run this
        // slot again from inside itself. The block ends with the braces, so the user's next choice
        // is noticed again.
        const QSignalBlocker block(m_pCmbBoxCallRate);
        m_pCmbBoxCallRate->setCurrentRow(row);
    }
    // The note names the rate as the box shows it, or as a bare number when the engine's rate has
    // no row in the table.
    m_pLblCallRateRefused->setText(tr("This call rate cannot be used now. The call rate stays at %1.")
                                       .arg(row >= 0 ? m_pCmbBoxCallRate->itemText(row) : QString::number(b)));
    m_pLblCallRateRefused->show();
}

// Changes the language only when it differs from the one in use, so selecting the current row from
// load() does not start a language change.
void CGeneralSettingsPage::slotOnLanguageCurrentIndexChanged(int)
{
    qInfo() << m_pCmbBoxLanguage->currentText();
    const auto language = CLinguist::Language(m_pCmbBoxLanguage->currentData(Qt::UserRole).toInt());
    if (language != CLinguist::getInstance()->getLanguage())
        CLinguist::getInstance()->changeLanguage(language);
}

// Stores the row plus one, the counterpart of the subtraction in load(). The index is -1 when the
// box has no current item, and nothing is stored then.
void CGeneralSettingsPage::slotOnDisableCurrentIndexChanged(int idx)
{
    qInfo() << m_pCmbBoxDisableTime->currentText();
    if (idx >= 0)
        CUserConfigUtils::getInstance()->setDisableTime(idx + 1);
}

void CGeneralSettingsPage::slotOnClick4ChangeSnapshotPath()
{
    const QString current = m_pSnapshotPath->text();
    // The dialog is created at the first click and kept for later ones. Creating it only once also
    // keeps fileSelected connected once, so a choice is handled a single time.
    if (!m_pSnapshotPathDlg) {
        m_pSnapshotPathDlg = new QFileDialog(this, tr("Please set the snapshot path"),
                                             current.isEmpty() ? QStringLiteral("./") : current);
        connect(m_pSnapshotPathDlg, &QFileDialog::fileSelected, this,
                &CGeneralSettingsPage::slotOnSelected4ChangeSnapshotPath);
        m_pSnapshotPathDlg->setFileMode(QFileDialog::Directory);
        m_pSnapshotPathDlg->setOption(QFileDialog::ShowDirsOnly, true);
    }
    // Set at each opening and not only at creation, so that a dialog kept from before a language
    // change shows these labels in the new language.
    m_pSnapshotPathDlg->setLabelText(QFileDialog::LookIn, tr("Look in:"));
    m_pSnapshotPathDlg->setLabelText(QFileDialog::FileName, tr("Folder:"));
    m_pSnapshotPathDlg->setLabelText(QFileDialog::FileType, tr("Files of type:"));
    m_pSnapshotPathDlg->setLabelText(QFileDialog::Accept, tr("Select Folder"));
    m_pSnapshotPathDlg->setLabelText(QFileDialog::Reject, tr("Cancel"));
    // The kept dialog would otherwise open where it was last left, not at the folder now in the
    // field.
    m_pSnapshotPathDlg->setDirectory(current);
    // Blocks until the dialog is closed. A chosen folder arrives through the fileSelected slot;
    // after a cancel the field and the stored path are unchanged.
    m_pSnapshotPathDlg->exec();
}

void CGeneralSettingsPage::slotOnSelected4ChangeSnapshotPath(const QString &filePath)
{
    qInfo() << filePath;
    if (filePath.isEmpty())
        return;
    // setText() does not emit editingFinished, so slotOnSnapshotPathEdited() does not run for a
    // folder chosen in the dialog and the path has to be stored here.
    m_pSnapshotPath->setText(filePath);
    CUserConfigUtils::getInstance()->setScreenPicPathUtf8(filePath);
}

// Runs when the user presses Return in the field or leaves it. The typed folder is stored only
// after it has passed the checks; otherwise the field shows the stored path again.
void CGeneralSettingsPage::slotOnSnapshotPathEdited()
{
    CUserConfigUtils *config = CUserConfigUtils::getInstance();
    const QString stored = config->getScreenPicPathUtf8();
    // Spaces at the ends are dropped and the path is normalized before it is compared:
    // "/data/pics/../snaps/" becomes "/data/snaps", which counts as unchanged if that is what is
    // stored.
    const QString typed = QDir::cleanPath(m_pSnapshotPath->text().trimmed());
    // An emptied field means no change and is restored without an alert. It is tested first
    // because an empty path counts as relative and would be refused below.
    if (m_pSnapshotPath->text().trimmed().isEmpty() || typed == stored) {
        m_pSnapshotPath->setText(stored);
        return;
    }
    qInfo().noquote() << "typed snapshot folder:" << typed;
    // The order of the tests matters. A relative path is turned down before mkpath() could create
    // it under the working directory. mkpath() then creates missing folders and also succeeds for
    // an existing one, and only after that is there a folder whose write permission can be tested.
    if (QDir::isRelativePath(typed) || !QDir().mkpath(typed) || !QFileInfo(typed).isWritable()) {
        qWarning().noquote() << "snapshot folder refused:" << typed;
        // Restored before the alert is shown: if the alert takes the focus, the field can emit
        // editingFinished again, and that second run should find the stored path and not the
        // refused one.
        m_pSnapshotPath->setText(stored);
        AlertDlg::showAlert(window(), tr("Prompt"),
                            tr("The folder cannot be used for snapshots. Choose another one."));
        return;
    }
    m_pSnapshotPath->setText(typed);
    config->setScreenPicPathUtf8(typed);
}

void CGeneralSettingsPage::slotOnChkBoxDisableCameraOnJoinConfToggled(bool checked)
{
    qInfo() << checked;
    CUserConfigUtils::getInstance()->setDisableCameraOnJoinConfInGeneral(checked);
}

void CGeneralSettingsPage::slotOnChkBoxDisableMicOnJoinConfToggled(bool checked)
{
    qInfo() << checked;
    CUserConfigUtils::getInstance()->setDisableMicOnJoinConfInGeneral(checked);
}

// The choice is kept through the remember-me setting; this page has no separate value for
// automatic login.
void CGeneralSettingsPage::slotOnChkBoxAutoLoginToggled(bool checked)
{
    qInfo() << checked;
    CUserConfigUtils::getInstance()->setRememberMe(checked);
}

void CGeneralSettingsPage::slotOnChkBoxAutoAnswerToggled(bool checked)
{
    qInfo() << checked;
    CUserConfigUtils::getInstance()->setAntoAnswer(checked);
}

// Written through setAutoCaptureWin(), the setting behind the whiteboard snapshot box.
void CGeneralSettingsPage::slotOnChkBoxAutoSaveWhiteBoardSnapshot(bool checked)
{
    qInfo() << "slotOnChkBoxAutoSaveWhiteBoardSnapshot:" << checked;
    CUserConfigUtils::getInstance()->setAutoCaptureWin(checked);
}

// Only stores the choice, as do the other check box slots: nothing is signalled from here, so
// other code learns of the change by reading the configuration.
void CGeneralSettingsPage::slotOnSeperateWin4RemoteContent(bool checked)
{
    CUserConfigUtils::getInstance()->setOpenNewWinInContentStream(checked);
}

void CGeneralSettingsPage::slotOnAutoHideSiteName(bool checked)
{
    CUserConfigUtils::getInstance()->setAutoHidePartyName(checked);
}

void CGeneralSettingsPage::slotOnChkBoxDisablePrompt(bool checked)
{
    CUserConfigUtils::getInstance()->setDisablePrompt(checked);
}

void CGeneralSettingsPage::slotOnChkBoxFullScreenOnCallConnected(bool checked)
{
    CUserConfigUtils::getInstance()->setFullScreenOnCallConnected(checked);
}

// Stores the new level and then announces it. The order lets a receiver of the signal, which
// carries no value, read the new level from the configuration. An unchanged level returns early,
// so loading the page does not trigger an update elsewhere.
void CGeneralSettingsPage::slt_sitenamefontsize_valueChanged(int value)
{
    if (value == CUserConfigUtils::getInstance()->getSitenameFontSizeLevel())
        return;
    CUserConfigUtils::getInstance()->setSitenameFontSizeLevel(value);
    emit signal_sitenamefontsize_changed();
}

} // namespace kx_app::views
