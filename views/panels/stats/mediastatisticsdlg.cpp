/*
 * Builds a frameless window with a title bar and an eleven-column table, and fills the table from
 * the meeting model's stream statistics. Showing the window refreshes at once and starts the
 * timer; hiding it stops the timer and empties the cells. Each refresh rewrites the rows, then
 * fits the column widths, the heading height and the window size to the new texts, in that order.
 * Language and scale changes rebuild the headings, which wipes the cells, and so end with another
 * refresh.
 */
#include "views/panels/stats/mediastatisticsdlg.h"

#include "app/linguist.h"
#include "helpers/generalutils.h"
#include "models/meetingmodel.h"
#include "views/panels/panelpalette.h"
#include "views/panels/stats/statsformat.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDebug>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace kx_app::views {

namespace sf = statsformat;

namespace {
// Design widths at scale 1 for columns 0 to 9; column 10 has none and takes what is left. They add
// up to 1146, and the 1268 px window less its margins of 1 + 24 px on each side leaves 1218, so
// column 10 gets 72.
const int kColumnWidths[10] = {138, 162, 88, 134, 87, 102, 127, 134, 87, 87};
const Qt::Alignment kAlign = Qt::AlignLeft | Qt::AlignVCenter;
} // namespace

CMediaStatisticsDlg::CMediaStatisticsDlg(models::CMeetingModel *meeting, QWidget *parent)
    : CBaseScaleDlg(parent), m_pMeeting(meeting)
{
    setObjectName(QStringLiteral("CMediaStatisticsDlg"));
    resize(1268, 300);
    setMaximumHeight(512);
    auto *v = new QVBoxLayout(this);
    v->setObjectName(QStringLiteral("verticalLayout"));
    v->setSpacing(0);
    v->setContentsMargins(1, 1, 1, 1);

    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("m_pWgtTitleBar"));
    m_titleBar->setAttribute(Qt::WA_StyledBackground);
    m_titleBar->setFixedHeight(40);
    auto *h = new QHBoxLayout(m_titleBar);
    h->setObjectName(QStringLiteral("horizontalLayout"));
    h->setSpacing(0);
    h->setContentsMargins(0, 0, 0, 0);
    m_title = new QLabel(m_titleBar);
    m_title->setObjectName(QStringLiteral("m_pLblTitle"));
    m_close = new QPushButton(m_titleBar);
    m_close->setObjectName(QStringLiteral("m_pBtnClose"));
    m_close->setFixedSize(28, 28);
    m_close->setCursor(Qt::PointingHandCursor);
    // As wide as the close button at the other end, so the two expanding spacers keep the title
    // centred.
    h->addItem(new QSpacerItem(28, 28, QSizePolicy::Fixed, QSizePolicy::Fixed));
    h->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    h->addWidget(m_title);
    h->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    h->addWidget(m_close);
    v->addWidget(m_titleBar);

    auto *v2 = new QVBoxLayout;
    v2->setObjectName(QStringLiteral("verticalLayout_2"));
    v2->setSpacing(0);
    v2->setContentsMargins(24, 24, 24, 24);
    m_table = new QTableWidget(this);
    m_table->setObjectName(QStringLiteral("m_pTableWgtStatistics"));
    v2->addWidget(m_table);
    v->addLayout(v2);
    setWindowTitle(QString());
    m_title->setText(QCoreApplication::translate("CMediaStatisticsDlg", "Media Statistics"));

    setWindowFlags(Qt::FramelessWindowHint);
    // Read again in onScreenChanged, because the title bar's height follows the scale.
    m_dragAreaHeight = m_titleBar->height();
    helpers::CGeneralUtils::setStyle(this, QStringLiteral(":/resources/qss/media-statistics-dlg.qss"));
    m_table->setColumnCount(11);
    m_table->setShowGrid(false);
    m_table->setSelectionMode(QAbstractItemView::NoSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setFocusPolicy(Qt::NoFocus);
    m_table->setFrameShape(QFrame::NoFrame);
    m_table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setSectionResizeMode(10, QHeaderView::Stretch);
    initTableHeader();
    slotOnTimerRefreshStatisticsStats();
    connect(m_close, &QPushButton::clicked, this, &CMediaStatisticsDlg::slotOnClose);
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CMediaStatisticsDlg::slotOnLanguageChanged);
}

CMediaStatisticsDlg::~CMediaStatisticsDlg()
{
    qInfo() << "~CMediaStatisticsDlg";
    // The timer is made without a parent, so it has to be deleted here.
    stopRefreshStatisticsStatsTimer();
    delete m_timer;
    m_timer = nullptr;
    qInfo() << "done";
}

QString CMediaStatisticsDlg::directionText(int type, int dir) const
{
    // Only 1 means received; every other value reads as sent.
    const bool in = dir == 1;
    switch (type) {
    case 0:
        return in ? tr("Audio In") : tr("Audio Out");
    case 1:
        return in ? tr("Video In") : tr("Video Out");
    case 2:
        return in ? tr("Content In") : tr("Content Out");
    case 3:
        return in ? tr("White Board In") : tr("White Board Out");
    default:
        // An unknown stream type leaves the direction blank.
        return QString();
    }
}

void CMediaStatisticsDlg::initTableHeader()
{
    // clear() drops the heading items along with the cells but keeps the row and column counts.
    // The headings are therefore made anew below, and callers refresh afterwards to get the values
    // back.
    m_table->clear();
    const QStringList headers = {tr("Media Direction"),
                                 tr("Codec"),
                                 tr("Line Rate\n(Kbps)"),
                                 tr("Actual Line Rate\n(Kbps)"),
                                 tr("Resolution"),
                                 tr("Frame Rate\n(Fps)"),
                                 tr("Packet Lost Rate"),
                                 tr("Encryption"),
                                 tr("Delay(ms)"),
                                 tr("Jitter(ms)"),
                                 tr("Bandwidth\n(Kbps)")};
    QFont font;
    for (int i = 0; i < headers.size(); ++i) {
        auto *item = new QTableWidgetItem(headers.at(i));
        // The first item's font is adapted once and reused for all the headings. The pixel size is
        // cut to a whole number: 14 at scale 1.25 gives 17.
        if (i == 0) {
            font = item->font();
            font.setPixelSize(int(14 * m_scale));
            font.setWeight(75);
        }
        item->setFont(font);
        item->setTextAlignment(int(kAlign));
        m_table->setHorizontalHeaderItem(i, item);
    }
    for (int i = 0; i < 10; ++i)
        m_table->setColumnWidth(i, int(kColumnWidths[i] * m_scale));
    // The table sheet sets the header's font size, which Qt resolves against the
    // header's own font, not the items': the header carries the weight too.
    QFont headerFont = m_table->horizontalHeader()->font();
    headerFont.setWeight(75);
    m_table->horizontalHeader()->setFont(headerFont);
}

// Asks the model for the current streams and redraws the whole table. It runs from the timer, from
// showEvent and after each heading rebuild, so it must cope with any earlier state of the columns
// and rows.
void CMediaStatisticsDlg::slotOnTimerRefreshStatisticsStats()
{
    // A hidden window asks the engine nothing.
    if (!isVisible())
        return;
    auto stats = std::make_unique<kx::engine::KXStats>();
    // When no statistics can be had, the table and the window size stay as they were.
    if (!m_pMeeting->stats(*stats))
        return;
    m_table->clearContents();
    // The engine's count is held between 0 and the maximum before it is used to index the streams.
    const int count = std::max(0, std::min(stats->count, kx::engine::KX_MAX_STREAM_STATS));
    m_table->setRowCount(count);
    auto put = [this](int row, int col, const QString &text) {
        auto *item = new QTableWidgetItem(text);
        item->setTextAlignment(int(kAlign));
        // The table takes ownership of the item.
        m_table->setItem(row, col, item);
    };
    for (int i = 0; i < count; ++i) {
        const kx::engine::KXStreamStats &s = stats->streams[i];
        const int type = int(s.type);
        // Only the direction and encryption texts are translated here; the other cells come ready
        // from the format helpers or straight from the engine.
        put(i, 0, sf::directionWithSite(directionText(type, s.dir), s.dir, QString::fromStdString(s.stats_text1)));
        put(i, 1, QString::fromStdString(s.codec));
        put(i, 2, sf::lineRateText(s.lineRate));
        put(i, 3, sf::actualLineRateText(s.actualLineRate));
        put(i, 4, sf::resolutionText(type, s.width, s.height));
        put(i, 5, sf::frameRateText(type, s.frameRate));
        put(i, 6, sf::packetLossText(s.packetsLost, s.packetLossRate));
        put(i, 7, s.encrypted ? tr("Encrypted") : tr("Not encrypted"));
        put(i, 8, sf::delayText(s.delay));
        put(i, 9, sf::delayText(s.jitter));
        put(i, 10, sf::bandwidthText(type, s.bandwidth));
        m_table->setRowHeight(i, int(32 * m_scale));
    }
    // fitColumns may have switched these two columns to Interactive when the texts were too wide
    // for the screen. Setting them back lets every fit start from the same state, so the window
    // can stop scrolling once the texts get shorter.
    m_table->horizontalHeader()->setSectionResizeMode(7, QHeaderView::Stretch);
    m_table->horizontalHeader()->setSectionResizeMode(10, QHeaderView::Stretch);
    fitColumns();
    // Two-line headings ("Line Rate\n(Kbps)") show both lines whole, in the
    // header's own font as its sheet made it.
    QHeaderView *header = m_table->horizontalHeader();
    // The style sheet must have been applied to the header before anything is measured.
    header->ensurePolished();
    int heading = int(32 * m_scale);
    for (int col = 0; col < m_table->columnCount(); ++col) {
        if (const QTableWidgetItem *item = m_table->horizontalHeaderItem(col)) {
            // Laid out as drawn, with the fonts the glyphs fall back to.
            const QFontMetrics metrics(item->font());
            // The huge rectangle keeps the text from being limited by width, so only its own "\n"
            // breaks lines and the height covers both of them.
            const int lines = metrics.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft, item->text()).height();
            // The tallest heading sets the height for all, with 6 px of room at scale 1 and never
            // less than one 32 px row. A text 38 px high gives 44.
            heading = std::max(heading, lines + int(6 * m_scale));
        }
    }
    // The sheet is set again only when the height really changes; otherwise every refresh would
    // restyle the whole table.
    if (heading != m_headerHeight) {
        m_headerHeight = heading;
        applyTableSheet();
    }
    // windowHeight reckons the heading as an ordinary row, so the extra height of two-line
    // headings is added on top.
    setFixedHeight(sf::windowHeight(count, m_scale, m_titleBar->height()) + headerExtra());
}

void CMediaStatisticsDlg::fitTitle()
{
    // The title in any language and size: the width its text needs.
    m_title->setMaximumWidth(QWIDGETSIZE_MAX);
    // The maximum is lifted first so that an earlier limit cannot cut the text; 4 px are spare.
    m_title->setMinimumWidth(m_title->fontMetrics().horizontalAdvance(m_title->text()) + 4);
}

int CMediaStatisticsDlg::headerExtra() const
{
    // Zero until the headings have been measured. A measured height of 44 at scale 1 gives 44 - 32
    // = 12.
    return m_headerHeight > 0 ? std::max(0, m_headerHeight - int(32 * m_scale)) : 0;
}

// Takes the largest of the scaled design width, the heading's size hint and the hints of the cells
// present. The column must be 0 to 10; column 10 starts from 0 because kColumnWidths has no entry
// for it.
int CMediaStatisticsDlg::neededColumnWidth(int col) const
{
    const QHeaderView *header = m_table->horizontalHeader();
    int width = col < 10 ? int(kColumnWidths[col] * m_scale) : 0;
    width = std::max(width, header->sectionSizeHint(col));
    for (int row = 0; row < m_table->rowCount(); ++row)
        if (m_table->item(row, col))
            width = std::max(width, m_table->sizeHintForIndex(m_table->model()->index(row, col)).width());
    return width;
}

void CMediaStatisticsDlg::fitColumns()
{
    // The design widths hold unless a heading or a value needs more in this
    // language at this scale. The two stretching columns share what is left,
    // but never get less than their own heading and values need: the window
    // widens instead (as far as its screen allows, then the table scrolls).
    QHeaderView *header = m_table->horizontalHeader();
    int total = 0;
    int stretchNeed = 0;
    for (int col = 0; col < 11; ++col) {
        const int width = neededColumnWidth(col);
        total += width;
        // A stretching column gets its width from the header, so only its need is noted; the
        // others are set directly, and only when they differ.
        if (header->sectionResizeMode(col) == QHeaderView::Stretch)
            stretchNeed = std::max(stretchNeed, width);
        else if (m_table->columnWidth(col) != width)
            m_table->setColumnWidth(col, width);
    }
    // Stretching columns get equal shares: each share must hold the wider one.
    int fixed = 0;
    int stretching = 0;
    for (int col = 0; col < 11; ++col) {
        if (header->sectionResizeMode(col) == QHeaderView::Stretch)
            ++stretching;
        else
            fixed += m_table->columnWidth(col);
    }
    // With needs of 134 and 90 the plain sum counts 224, but equal shares of 224 would give the
    // wider column only 112. Counting 2 x 134 = 268 leaves room for both.
    total = std::max(total, fixed + stretching * stretchNeed);
    // A scroll bar about to show takes its width from the columns too.
    if (!m_table->verticalScrollBar()->isVisible() && m_table->rowCount() > 12)
        total += m_table->verticalScrollBar()->sizeHint().width();
    // Everything in the window's width that is not table viewport: the layout margins and a
    // visible scroll bar.
    const int chrome = width() - m_table->viewport()->width();
    const int design = int(1268 * m_scale);
    const int needed = total + chrome;
    // Wider than the design only as far as the screen allows.
    const QScreen *screen = this->screen();
    // The design width stays allowed even on a narrower screen, and without a screen there is no
    // limit. With a design of 1268 and a screen of 1920, a need of 1400 gives a 1400 px window; a
    // need of 2000 gives 1920 and scrolling.
    const int widest = std::max(design, screen ? screen->availableGeometry().width() : needed);
    m_neededWidth = needed;
    const bool scrolls = needed > widest;
    const int wanted = std::min(std::max(design, needed), widest);
    m_table->setHorizontalScrollBarPolicy(scrolls ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    // Stretching columns are fitted into the viewport and would be squeezed instead of scrolled.
    // As Interactive columns they keep the width they need and run past the edge.
    if (scrolls) {
        for (int col = 0; col < 11; ++col) {
            if (header->sectionResizeMode(col) == QHeaderView::Stretch) {
                header->setSectionResizeMode(col, QHeaderView::Interactive);
                m_table->setColumnWidth(col, neededColumnWidth(col));
            }
        }
    }
    if (width() != wanted) {
        qInfo() << "statistics window width" << width() << "->" << wanted;
        // A fixed width sets minimum and maximum together, so the window keeps this size until the
        // next fit.
        setFixedWidth(wanted);
    }
}


void CMediaStatisticsDlg::slotOnClose()
{
    // Hiding is enough to stop the refresh, through hideEvent. closeEvent does not run on this
    // path, so sigClose is not emitted.
    hide();
}

void CMediaStatisticsDlg::slotOnLanguageChanged()
{
    m_title->setText(QCoreApplication::translate("CMediaStatisticsDlg", "Media Statistics"));
    fitTitle();
    // The rebuild empties the cells too, hence the refresh after it. In a hidden window that
    // refresh does nothing, and the cells are filled when it is next shown.
    initTableHeader();
    slotOnTimerRefreshStatisticsStats();
}

// Makes the timer on first use and keeps it for later shows. Calling this while the timer runs
// starts the interval again.
void CMediaStatisticsDlg::startRefreshStatisticsStatsTimer()
{
    if (!m_timer) {
        m_timer = new QTimer;
        m_timer->setInterval(kRefreshMs);
        connect(m_timer, &QTimer::timeout, this, &CMediaStatisticsDlg::slotOnTimerRefreshStatisticsStats,
                Qt::UniqueConnection);
    }
    m_timer->start();
}

void CMediaStatisticsDlg::stopRefreshStatisticsStatsTimer()
{
    if (m_timer)
        m_timer->stop();
}

void CMediaStatisticsDlg::showEvent(QShowEvent *event)
{
    qInfo() << "CMediaStatisticsDlg::showEvent";
    // The window already counts as visible here, so the first values appear without waiting for
    // the timer. The fit also settles the window size before the scale helper reads it and before
    // the window is centred.
    slotOnTimerRefreshStatisticsStats();
    startRefreshStatisticsStatsTimer();
    m_scaleHelper.init(width(), height(), this);
    CBaseScaleDlg::showEvent(event);
    centerWindowOnScreen();
}

void CMediaStatisticsDlg::hideEvent(QHideEvent *event)
{
    qInfo() << "CMediaStatisticsDlg::hideEvent";
    stopRefreshStatisticsStatsTimer();
    CBaseScaleDlg::hideEvent(event);
    // Old values must not flash up at the next show. Headings and row count stay.
    m_table->clearContents();
}

void CMediaStatisticsDlg::closeEvent(QCloseEvent *event)
{
    qInfo() << "CMediaStatisticsDlg::closeEvent";
    stopRefreshStatisticsStatsTimer();
    emit sigClose();
    event->accept();
}

// The helper rescales first, since the drag area is read from the title bar's resulting height.
// The heading rebuild then applies the new design widths and empties the cells, and the final
// refresh fills them and measures everything at the new scale.
void CMediaStatisticsDlg::onScreenChanged()
{
    m_scaleHelper.rescale(m_scale, this);
    m_dragAreaHeight = m_titleBar->height();
    QFont font = m_title->font();
    font.setPixelSize(int(16 * m_scale));
    m_title->setFont(font);
    fitTitle();
    applyTableSheet();
    for (int r = 0; r < m_table->rowCount(); ++r)
        m_table->setRowHeight(r, int(32 * m_scale));
    initTableHeader();
    slotOnTimerRefreshStatisticsStats();
}

void CMediaStatisticsDlg::applyTableSheet()
{
    // A font size in pixels must be a whole number for Qt's style sheets: a
    // fractional one ("25.2px") is dropped whole and the table falls back to
    // the default font, the same at every scale.
    const QString size = QString::number(int(14 * m_scale));
    // Until a refresh has measured the headings, one plain row is used: 40 px at scale 1.25. The
    // value serves as both min-height and max-height, which pins the heading row.
    const QString minH = QString::number(m_headerHeight > 0 ? m_headerHeight : 32 * m_scale, 'g');
    m_table->setStyleSheet(
        QStringLiteral("QTableWidget { color: %3; font-size: %1px; background: %4; "
                       "alternate-background-color: %5; border: none; } QTableWidget::item { "
                       "padding-left: 12px; border: none; outline: 0px; } QHeaderView::section { color: "
                       "%3; font-size: %1px; background-color: %6; padding-left: 12px; min-height: "
                       "%2px; max-height: %2px; border: none; }")
            .arg(size, minH, panelpalette::tableText().name(), panelpalette::tableBackground().name(),
                 panelpalette::tableAlternate().name(), panelpalette::tableHeader().name()));
}

} // namespace kx_app::views
