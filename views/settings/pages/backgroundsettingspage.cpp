/*
 * Shows the camera preview area and a grid of virtual backgrounds, and passes the chosen one to
 * the engine and the user's settings. A rebuild lays out the tile for no background, the blur
 * tile, the built-in pictures and the user's own, with the add button behind them. Adding copies a
 * picture into the user's folder under a free number; deleting removes the file and moves later
 * ones down by one. m_tiles holds the display order, while m_nRow and m_nColumn point at the next
 * free cell, so code that changes one must keep the other in step.
 */
#include "views/settings/pages/backgroundsettingspage.h"

#include "custom_controls/imageshowwidget.h"
#include "custom_controls/thumbnailcache.h"
#include "engine/kxsdkmanager.h"
#include "helpers/appconfigutils.h"
#include "helpers/userconfigutils.h"
#include "views/settings/model/backgroundfiles.h"
#include "views/settings/widgets/refusednote.h"
#include "views/settings/widgets/sliderbeauty.h"
#include "views/settings/widgets/tipswidget.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

namespace kx_app::views {

using custom_controls::CImageShowWidget;
using helpers::CAppConfigUtils;
using helpers::CUserConfigUtils;
using models::CKXSdkManager;
namespace files = settings::backgroundfiles;

namespace {
// Used both to step from cell to cell while adding and to compute cells from an index, so the two
// ways agree.
constexpr int kColumns = 6;
QString defaultChooser(QWidget *parent, const QString &caption, const QString &folder, const QString &filter)
{
    return QFileDialog::getOpenFileName(parent, caption, folder, filter);
}
} // namespace

// Replaceable, so the file dialog can be swapped for another source of a path. An empty result
// means that nothing was chosen.
QString (*CBackgroundSettingsPage::chooseFile)(QWidget *, const QString &, const QString &,
                                               const QString &) = defaultChooser;

QString CBackgroundSettingsPage::builtinFolder()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/resources/images/virtual-bg");
}

QString CBackgroundSettingsPage::userFolder()
{
    return CUserConfigUtils::getUserConfigPath() + QStringLiteral("/virtual-bg");
}

CBackgroundSettingsPage::CBackgroundSettingsPage(QWidget *parent, const settings::EngineRef &engine)
    : QWidget(parent), m_engine(engine)
{
    setObjectName(QStringLiteral("tabSettingsBeta"));
    auto *scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // Tab moves between the options, not onto the page itself.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Has no parent yet; scroll->setWidget() takes ownership once the column is filled.
    m_pColumn = new QWidget;
    m_pColumn->setObjectName(QStringLiteral("betaWidget"));
    auto *column = new QVBoxLayout(m_pColumn);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(12);

    auto *titleRow = new QHBoxLayout;
    m_pLblPreviewTitle = new QLabel(m_pColumn);
    m_pLblPreviewTitle->setObjectName(QStringLiteral("label_video_beta"));
    m_pLblPreviewTitle->setFixedHeight(32);
    m_pLblTips = new QLabel(m_pColumn);
    m_pLblTips->setObjectName(QStringLiteral("label_video_beta_tips"));
    m_pLblTips->setFixedSize(16, 16);
    m_pLblTips->setCursor(Qt::PointingHandCursor);
    titleRow->addWidget(m_pLblPreviewTitle);
    titleRow->addWidget(m_pLblTips);
    titleRow->addStretch();
    column->addLayout(titleRow);

    m_pWgtBetaPreview = new QWidget(m_pColumn);
    m_pWgtBetaPreview->setObjectName(QStringLiteral("wgtBetaPreview"));
    m_pWgtBetaPreview->setFixedSize(544, 306);
    m_pVlyBetaDisplay = new QVBoxLayout(m_pWgtBetaPreview);
    m_pVlyBetaDisplay->setObjectName(QStringLiteral("vlyBetaDisplay"));
    m_pVlyBetaDisplay->setContentsMargins(0, 0, 0, 0);
    m_pVlyBetaDisplay->setSpacing(0);
    column->addWidget(m_pWgtBetaPreview);

    // Built and wired, but not offered.
    m_pWgtBeautify = new QWidget(m_pColumn);
    m_pWgtBeautify->setObjectName(QStringLiteral("widget_beautifyface"));
    auto *beautifyRow = new QHBoxLayout(m_pWgtBeautify);
    m_pLblBeautify = new QLabel(m_pWgtBeautify);
    m_pLblBeautify->setObjectName(QStringLiteral("label_beautifyface"));
    m_pSliderBeautify = new CSliderBeauty(m_pWgtBeautify);
    m_pSliderBeautify->setObjectName(QStringLiteral("hSlider_beautifyface"));
    m_pSliderBeautify->setOrientation(Qt::Horizontal);
    m_pSliderBeautify->setRange(0, 10);
    m_pSliderBeautify->setSingleStep(1);
    m_pSliderBeautify->setPageStep(1);
    beautifyRow->addWidget(m_pLblBeautify);
    beautifyRow->addWidget(m_pSliderBeautify);
    m_pWgtBrightness = new QWidget(m_pColumn);
    m_pWgtBrightness->setObjectName(QStringLiteral("widget_enhancebrightness"));
    auto *brightRow = new QGridLayout(m_pWgtBrightness);
    m_pLblBrightness = new QLabel(m_pWgtBrightness);
    m_pLblBrightness->setObjectName(QStringLiteral("label_enhancebrightness"));
    m_pSliderBrightness = new QSlider(Qt::Horizontal, m_pWgtBrightness);
    m_pSliderBrightness->setObjectName(QStringLiteral("hSlider_enhancebrightness"));
    m_pSliderBrightness->setRange(0, 40);
    m_pSliderBrightness->setSingleStep(1);
    m_pSliderBrightness->setPageStep(1);
    m_pLblWeak = new QLabel(m_pWgtBrightness);
    m_pLblWeak->setObjectName(QStringLiteral("label_weak"));
    m_pLblStrong = new QLabel(m_pWgtBrightness);
    m_pLblStrong->setObjectName(QStringLiteral("label_strong"));
    brightRow->addWidget(m_pLblBrightness, 0, 0);
    brightRow->addWidget(m_pSliderBrightness, 0, 1, 1, 2);
    brightRow->addWidget(m_pLblWeak, 1, 1, Qt::AlignLeft);
    brightRow->addWidget(m_pLblStrong, 1, 2, Qt::AlignRight);
    column->addWidget(m_pWgtBeautify);
    column->addWidget(m_pWgtBrightness);
    // An explicit hide keeps both rows hidden when the page itself is shown.
    m_pWgtBeautify->hide();
    m_pWgtBrightness->hide();

    m_pLblVirtualBackgrounds = new QLabel(m_pColumn);
    m_pLblVirtualBackgrounds->setObjectName(QStringLiteral("lblVirtualBackgrounds"));
    column->addWidget(m_pLblVirtualBackgrounds);
    auto *gridHolder = new QWidget(m_pColumn);
    m_pGrid = new QGridLayout(gridHolder);
    m_pGrid->setObjectName(QStringLiteral("gridLayout"));
    m_pGrid->setContentsMargins(0, 0, 0, 0);
    m_pGrid->setSpacing(8);
    // Without this the grid would spread few tiles over the whole width.
    m_pGrid->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    column->addWidget(gridHolder);
    // Says so when the engine refuses a background; the choice goes back.
    m_pLblRefused = makeRefusedNote(m_pColumn, "lblBackgroundRefused");
    column->addWidget(m_pLblRefused);
    column->addStretch();

    // Set only after the column has its layout, as QScrollArea requires for the content to be
    // sized and shown properly.
    scroll->setWidget(m_pColumn);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    m_pTipsWidget = new CTipsWidget(this);
    m_pTipsWidget->hide();
    // Both the tip window and its label report to eventFilter(), which shows and hides the tip.
    m_pTipsWidget->installEventFilter(this);
    m_pLblTips->installEventFilter(this);
    retranslate();

    connect(m_pSliderBeautify, &QSlider::valueChanged, this, &CBackgroundSettingsPage::slt_beautifyface_valueChanged);
    connect(m_pSliderBrightness, &QSlider::valueChanged, this,
            &CBackgroundSettingsPage::slt_enhancebrightness_valueChanged);
}

CBackgroundSettingsPage::~CBackgroundSettingsPage()
{
    // Runs before the base class deletes the remaining children. A deleted tile leaves its
    // parent's child list, so it is not deleted a second time.
    qDeleteAll(m_tiles);
    m_tiles.clear();
}

void CBackgroundSettingsPage::retranslate()
{
    m_pLblPreviewTitle->setText(tr("Camera Preview"));
    m_pLblBeautify->setText(tr("Beatify"));
    m_pLblBrightness->setText(tr("Brightness"));
    m_pLblWeak->setText(tr("Weak"));
    m_pLblStrong->setText(tr("Strong"));
    m_pLblVirtualBackgrounds->setText(tr("Virtual Backgrounds"));
    // The constructor calls this before an add button exists, and a rebuild removes and recreates
    // it. The tip text is missing here because it is translated anew at each hover.
    if (m_pBtnAdd)
        m_pBtnAdd->setText(tr("Image"));
}

// At scale 1.25 a tile is 100 by 60; fractions are cut off.
QSize CBackgroundSettingsPage::tileSize() const { return QSize(int(80 * m_scale), int(48 * m_scale)); }

// Rebuilds the grid from the folders and the stored choice. Old tiles are deleted at once, so it
// must not run from inside a tile's own signal.
void CBackgroundSettingsPage::updateVirtualBackgroundImages()
{
    if (!CAppConfigUtils::getInstance()->getEnableVirtualBackground())
        return;
    for (auto *tile : m_tiles) {
        m_pGrid->removeWidget(tile);
        delete tile;
    }
    m_tiles.clear();
    if (m_pBtnAdd) {
        m_pGrid->removeWidget(m_pBtnAdd);
        delete m_pBtnAdd;
        m_pBtnAdd = nullptr;
    }
    m_nRow = 0;
    m_nColumn = 0;
    m_nUserPictures = 0;
    // Has to be cleared before tiles are added: selecting the first one would otherwise unmark a
    // tile that was just deleted.
    m_pSelected = nullptr;
    // Read before the first tile is added, because adding that tile selects it and, if the engine
    // accepts, overwrites the stored choice with an empty value. The tile that matches this copy
    // then selects itself and stores its value again.
    m_selectedImage = CUserConfigUtils::getInstance()->getVirtualBackground();

    // Also the fallback: if the stored picture no longer exists or the engine refuses it, this
    // tile stays selected. It must stay first, since deleting the selected picture selects
    // m_tiles.first().
    addVirtualBackgroundItem(QString(), false);
    addVirtualBackgroundItem(QStringLiteral("blur"), false);
    setAllVirtualBackgroundImage(builtinFolder(), false);
    setAllVirtualBackgroundImage(userFolder(), true);

    // Created without a parent; adding it to the grid makes it a child of the grid's widget. The
    // tiles get their parent in the same way.
    m_pBtnAdd = new QToolButton;
    m_pBtnAdd->setObjectName(QStringLiteral("btnAdd"));
    m_pBtnAdd->setFixedSize(tileSize());
    m_pBtnAdd->setCursor(Qt::PointingHandCursor);
    m_pBtnAdd->setIcon(QIcon(QStringLiteral(":/resources/images/settings/add.svg")));
    m_pBtnAdd->setIconSize(QSize(int(12 * m_scale), int(12 * m_scale)));
    m_pBtnAdd->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    m_pBtnAdd->setText(tr("Image"));
    connect(m_pBtnAdd, &QToolButton::clicked, this, &CBackgroundSettingsPage::slotAddBackgroundImageClicked);
    placeAddButton();
}

// Hands the thumbnail cache the pictures a rebuild will show. Folders, name filter and tile size
// have to match those of the rebuild, or the wrong thumbnails are prepared.
void CBackgroundSettingsPage::prefetchPictures()
{
    if (!CAppConfigUtils::getInstance()->getEnableVirtualBackground())
        return;
    QStringList paths;
    for (const QString &folder : {builtinFolder(), userFolder()})
        for (const QString &name : files::sortedImageFiles(folder))
            if (!name.contains(QLatin1String("blur")))
                paths << folder + QLatin1Char('/') + name;
    custom_controls::CThumbnailCache::prefetch(paths, tileSize());
}

// Puts one tile into the next free cell and moves the cell on. An empty value stands for no
// background, and deletable marks a picture of the user.
void CBackgroundSettingsPage::addVirtualBackgroundItem(const QString &value, bool deletable)
{
    auto *tile = new CImageShowWidget(m_scale);
    connect(tile, &CImageShowWidget::signalClicked, this, &CBackgroundSettingsPage::slotBackgroundImageClicked);
    connect(tile, &CImageShowWidget::signalDeleteBtnClicked, this,
            &CBackgroundSettingsPage::slotDeleteBackgroundImageClicked);
    tile->setFixedSize(tileSize());
    tile->setImage(value);
    tile->setDeletable(deletable);
    m_pGrid->addWidget(tile, m_nRow, m_nColumn);
    m_tiles.append(tile);
    // The empty tile is selected whatever is stored, which gives a rebuild its starting selection;
    // a later match replaces it.
    if (value == m_selectedImage || value.isEmpty())
        setSelectedVirtualBackground(tile);
    // After the sixth tile the next cell is row 1, column 0; after eight tiles it is row 1, column
    // 2.
    if (++m_nColumn >= kColumns) {
        m_nColumn = 0;
        ++m_nRow;
    }
    if (deletable)
        ++m_nUserPictures;
}

void CBackgroundSettingsPage::setAllVirtualBackgroundImage(const QString &folder, bool deletable)
{
    qInfo() << folder << deletable;
    // The user's folder is first created by addUserPicture(), so its absence is a normal case.
    if (!QDir(folder).exists())
        return;
    // Names containing "blur" are skipped because blur has its own tile. Only the file name is
    // tested, not the folder, and the case matters.
    for (const QString &name : files::sortedImageFiles(folder))
        if (!name.contains(QLatin1String("blur")))
            addVirtualBackgroundItem(folder + QLatin1Char('/') + name, deletable);
}

// Marks the tile, then asks the engine, and stores the choice only if the engine accepts it. A
// refusal puts the earlier mark back. Null just clears the mark, without telling the engine or
// changing the setting.
void CBackgroundSettingsPage::setSelectedVirtualBackground(CImageShowWidget *tile)
{
    CImageShowWidget *previous = m_pSelected;
    if (m_pSelected)
        m_pSelected->setSelected(false);
    m_pSelected = tile;
    if (!tile)
        return;
    tile->setSelected(true);
    const QString value = tile->getImage();
    // The converted bytes are a temporary that lives until this call returns.
    if (!m_engine->enableVirtualBackground(value.toLocal8Bit().constData())) {
        // The engine kept what it had: the page shows and stores that, not the refused tile.
        qWarning() << "background refused by the engine";
        tile->setSelected(false);
        // The previous tile may be null, in which case no tile is marked. Returning before the
        // store below leaves the setting at the last accepted choice.
        m_pSelected = previous;
        if (previous)
            previous->setSelected(true);
        m_pLblRefused->setText(tr("This background cannot be used on this computer. "
                                  "The previous background is kept."));
        m_pLblRefused->show();
        return;
    }
    // A refusal note stays up until a background is accepted.
    m_pLblRefused->hide();
    CUserConfigUtils::getInstance()->setVirtualBackground(value);
}

void CBackgroundSettingsPage::slotBackgroundImageClicked()
{
    // The tile is known only through sender(), so a direct call does nothing. A tile already taken
    // out of m_tiles but still awaiting deletion is ignored, and so is a click on the selected
    // one.
    auto *tile = qobject_cast<CImageShowWidget *>(sender());
    if (!tile || !m_tiles.contains(tile) || tile == m_pSelected)
        return;
    setSelectedVirtualBackground(tile);
}

void CBackgroundSettingsPage::slotAddBackgroundImageClicked()
{
    const QString file = chooseFile(this, tr("Please select the image"), QCoreApplication::applicationDirPath(),
                                    tr("Image file(*.png *.jpg *.jpeg)"));
    if (file.isEmpty())
        return;
    addUserPicture(file);
}

// Checks the picture, copies it into the user's folder and shows it as a new tile. It returns
// false before touching the grid if any step fails.
bool CBackgroundSettingsPage::addUserPicture(const QString &source)
{
    // canRead() looks into the file, so a text file renamed to .png is turned down.
    if (!files::isAcceptedPicture(source) || !QImageReader(source).canRead()) {
        qWarning() << "not a picture the page can show, nothing added";
        return false;
    }
    const QString folder = userFolder();
    // mkpath() also succeeds when the folder is already there.
    if (!QDir().mkpath(folder)) {
        qWarning() << "cannot create the folder of the user's backgrounds";
        return false;
    }
    // A number no file carries, so that the copy never meets an existing file.
    const int number = files::freeNumber(folder, m_nUserPictures);
    const QString target = files::userPicturePath(folder, number, QFileInfo(source).suffix());
    // QFile::copy() does not overwrite: it fails if the target exists.
    if (!QFile::copy(source, target)) {
        qWarning() << "copy of the picture failed";
        return false;
    }
    // The button occupies the very cell the new tile is about to take, so it leaves first and is
    // placed again behind the tile.
    if (m_pBtnAdd)
        m_pGrid->removeWidget(m_pBtnAdd);
    addVirtualBackgroundItem(target, true);
    placeAddButton();
    return true;
}

void CBackgroundSettingsPage::slotDeleteBackgroundImageClicked()
{
    auto *tile = qobject_cast<CImageShowWidget *>(sender());
    if (!tile || !m_tiles.contains(tile))
        return;
    // The file goes first so that its name is free when renumberUserBackgroundImages() moves the
    // next picture down.
    QFile::remove(tile->getImage());
    const int index = m_tiles.indexOf(tile);
    m_pGrid->removeWidget(tile);
    m_tiles.removeAt(index);
    const bool wasSelected = tile == m_pSelected;
    // Cleared now, so that the selection made below neither unmarks this tile nor returns to it
    // after a refusal.
    if (wasSelected)
        m_pSelected = nullptr;
    renumberUserBackgroundImages(index);
    // The first tile takes over, and through it the engine and the stored choice change as well.
    if (wasSelected)
        setSelectedVirtualBackground(m_tiles.isEmpty() ? nullptr : m_tiles.first());
    // The tile is the sender of the signal being handled, so it can be deleted only after control
    // has returned to the event loop.
    tile->deleteLater();
}

// Closes the gap left at index from, which the caller has already taken out of m_tiles. Later
// tiles move up one cell and their files drop by one number: with 3 deleted, 4 becomes 3 and then
// 5 becomes 4. Going upwards matters, because each rename frees the name the next one needs.
void CBackgroundSettingsPage::renumberUserBackgroundImages(int from)
{
    const QString folder = userFolder();
    const QString stored = CUserConfigUtils::getInstance()->getVirtualBackground();
    for (int i = from; i < m_tiles.size(); ++i) {
        CImageShowWidget *tile = m_tiles.at(i);
        m_pGrid->removeWidget(tile);
        // Index 7 lands in row 1, column 1.
        m_pGrid->addWidget(tile, i / kColumns, i % kColumns);
        const QString old = tile->getImage();
        // Tiles whose file lies outside the user's folder only change their cell.
        if (QFileInfo(old).absolutePath() != QFileInfo(folder).absoluteFilePath())
            continue;
        const int n = files::numberOf(QFileInfo(old).fileName());
        const QString renamed = files::userPicturePath(folder, n - 1, QFileInfo(old).suffix());
        // Without a positive number, or when the rename fails, the tile keeps its old file and
        // name. QFile::rename() does not replace an existing file.
        if (n <= 0 || !QFile::rename(old, renamed))
            continue;
        tile->setImage(renamed);
        // The stored choice follows its file, so the next rebuild finds it again.
        if (old == stored) {
            CUserConfigUtils::getInstance()->setVirtualBackground(renamed);
            // The engine was given the old path, which no longer exists, so it needs the new one
            // if this picture is in use.
            if (tile == m_pSelected)
                m_engine->enableVirtualBackground(renamed.toLocal8Bit().constData());
        }
    }
    m_nUserPictures = qMax(0, m_nUserPictures - 1);
    // Steps the free cell back by the one removed tile: from row 2, column 0 to row 1, column 5,
    // or from column 3 to column 2 in the same row.
    if (m_nColumn == 0) {
        m_nColumn = kColumns - 1;
        m_nRow = qMax(0, m_nRow - 1);
    } else {
        --m_nColumn;
    }
    if (m_pBtnAdd)
        m_pGrid->removeWidget(m_pBtnAdd);
    placeAddButton();
}

// Puts the button into the next free cell without moving that cell on, so the next tile takes its
// place. Callers take a button already in the grid out first.
void CBackgroundSettingsPage::placeAddButton()
{
    if (!m_pBtnAdd)
        return;
    m_pGrid->addWidget(m_pBtnAdd, m_nRow, m_nColumn, Qt::AlignCenter);
    applyAddButtonRule();
}

void CBackgroundSettingsPage::applyAddButtonRule()
{
    if (!m_pBtnAdd)
        return;
    // Counted over the user's own pictures, whatever the built-in folder holds.
    m_pBtnAdd->setVisible(m_nUserPictures <= m_nMaxCustomBackgrounds);
}

// Resizes and places the existing tiles again, leaving selection, settings and engine untouched,
// unlike a full rebuild.
void CBackgroundSettingsPage::updateVirtualBackgroundLayout()
{
    if (!CAppConfigUtils::getInstance()->getEnableVirtualBackground())
        return;
    for (auto *tile : m_tiles) {
        m_pGrid->removeWidget(tile);
        tile->setFixedSize(tileSize());
        tile->setScale(m_scale);
    }
    if (m_pBtnAdd) {
        m_pGrid->removeWidget(m_pBtnAdd);
        m_pBtnAdd->setFixedSize(tileSize());
        m_pBtnAdd->setIconSize(QSize(int(12 * m_scale), int(12 * m_scale)));
    }
    for (int i = 0; i < m_tiles.size(); ++i)
        m_pGrid->addWidget(m_tiles.at(i), i / kColumns, i % kColumns);
    // Recomputed from the count: 14 tiles give row 2, column 2, the same cell that adding them one
    // by one would reach.
    m_nRow = m_tiles.size() / kColumns;
    m_nColumn = m_tiles.size() % kColumns;
    placeAddButton();
}

void CBackgroundSettingsPage::updateScale(double scale)
{
    // A scale of zero or less counts as 1.0. Sizes start from the unscaled numbers and lose their
    // fraction: the preview at 1.25 is 680 by 382.
    m_scale = scale > 0 ? scale : 1.0;
    m_pWgtBetaPreview->setFixedSize(int(544 * m_scale), int(306 * m_scale));
    m_pLblPreviewTitle->setFixedHeight(int(32 * m_scale));
    m_pLblTips->setFixedSize(int(16 * m_scale), int(16 * m_scale));
    m_pSliderBeautify->setScale(m_scale);
    m_pGrid->setSpacing(int(8 * m_scale));
    if (auto *l = m_pColumn->layout()) {
        const int h = int(24 * m_scale), v = int(24 * m_scale);
        l->setContentsMargins(h, v, h, v);
    }
    // Comes last because tileSize() reads the scale set above.
    updateVirtualBackgroundLayout();
}

void CBackgroundSettingsPage::slt_beautifyface_valueChanged(int value)
{
    // A value the engine already holds is not sent again, so setting the slider to match the
    // engine causes no call.
    if (value != m_engine->getBeautifyFace())
        m_engine->setBeautifyFace(value);
}

void CBackgroundSettingsPage::slt_enhancebrightness_valueChanged(int value)
{
    if (value != m_engine->getEnhanceBrightness())
        m_engine->setEnhanceBrightness(value);
}

bool CBackgroundSettingsPage::eventFilter(QObject *watched, QEvent *event)
{
    // The tip closes when its window loses activation. Returning true here and below ends the
    // event, so the watched widget does not see it.
    if (watched == m_pTipsWidget && event->type() == QEvent::WindowDeactivate) {
        if (!m_pTipsWidget->isHidden())
            m_pTipsWidget->hide();
        return true;
    }
    if (watched == m_pLblTips) {
        if (event->type() == QEvent::Enter) {
            // Text and scale are passed at each hover, so a change of language or scale shows up
            // the next time.
            m_pTipsWidget->setTips(tr("Kindly Reminder: These features are primarily used for laboratory "
                                      "evaluation purposes, and may affect the performance. It is not "
                                      "recommended for production environments."),
                                   m_scale);
            m_pTipsWidget->show();
            const QPoint at = m_pLblTips->mapToGlobal(QPoint(0, 0));
            // Placed in screen coordinates under the label: at scale 1.0 that is 16 for its height
            // plus a gap of 12, so 28 below its top edge.
            m_pTipsWidget->move(at.x(), at.y() + m_pLblTips->height() + int(12 * m_scale));
            return true;
        }
        if (event->type() == QEvent::Leave) {
            m_pTipsWidget->hide();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace kx_app::views
