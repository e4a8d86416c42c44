/*
 * Turns one diagnosis record into table rows: a short report with a name and a status, and a
 * details table that adds the measured values. Each table is set up once by its init method, which
 * fixes the columns, and is then emptied and refilled by its update method. A status of 0 means
 * there is nothing to show for an item. Both tables share the level texts, the good or bad
 * decision and the stream names, while m_scale serves the report table alone.
 */
#include "views/settings/pages/webreportdatatablewidget.h"
#include "views/settings/widgets/settingspalette.h"

#include <QColor>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QSpacerItem>
#include <QTableWidget>

using kx::engine::KXDiag;
using kx::engine::KXDiagItem;
using kx::engine::KXDiagMedia;
using kx::engine::KXDiagStream;

namespace {
QString utf8(const std::string &s) { return QString::fromUtf8(s.c_str()); }

// Both headers are hidden, so the details table has to draw its headings as an ordinary first row.
// Selection, editing and focus are off because the tables only display.
void setUpTable(QTableWidget *table, int columns)
{
    table->setColumnCount(columns);
    table->setShowGrid(false);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    table->setFrameShape(QFrame::NoFrame);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->verticalHeader()->hide();
    table->horizontalHeader()->hide();
}

// Position 0 names the stream's summary row; 1 and 2 are download and upload loss, 3 and 4
// download and upload jitter, 5 the delay. updateDetailsTable() uses these positions as plain
// numbers.
struct StreamNames
{
    const char *names[6];
};
// The order audio, video, content has to match the streams arrays in both update methods.
// QT_TRANSLATE_NOOP only marks the strings for extraction; tr() translates them when a row is
// built, and finds them because the context is this class's name.
const StreamNames kStreamNames[3] = {
    {{QT_TRANSLATE_NOOP("CWebreportDataTableWidget", "Network quality(Audio)"),
      QT_TRANSLATE_NOOP("CWebreportDataTableWidget", "Network quality(Audio download packet lost)"),
      QT_TRANSLATE_NOOP("CWebreportDataTableWidget", "Network quality(Audio upload packet lost)"),
      QT_TRANSLATE_NOOP("CWebreportDataTableWidget", "Network quality(Audio download jitter)"),
      QT_TRANSLATE_NOOP("CWebreportDataTableWidget", "Network quality(Audio upload jitter)"),
      QT_TRANSLATE_NOOP("CWebreportDataTableWidget", "Network quality(Audio delay)")}},
    {{QT_TRANSLATE_NOOP("CWebreportDataTableWidget", "Network quality(Video)"),
      QT_TRANSLATE_NOOP("CWebreportDataTableWidget", "Network quality(Video download packet lost)"),
      QT_TRANSLATE_NOOP("CWebreportDataTableWidget", "Network quality(Video upload packet lost)"),
      QT_TRANSLATE_NOOP("CWebreportDataTableWidget", "Network quality(Video download jitter)"),
      QT_TRANSLATE_NOOP("CWebreportDataTableWidget", "Network quality(Video upload jitter)"),
      QT_TRANSLATE_NOOP("CWebreportDataTableWidget", "Network quality(Video delay)")}},
    {{QT_TRANSLATE_NOOP("CWebreportDataTableWidget", "Network quality(Content)"),
      QT_TRANSLATE_NOOP("CWebreportDataTableWidget", "Network quality(Content download packet lost)"),
      QT_TRANSLATE_NOOP("CWebreportDataTableWidget", "Network quality(Content upload packet lost)"),
      QT_TRANSLATE_NOOP("CWebreportDataTableWidget", "Network quality(Content download jitter)"),
      QT_TRANSLATE_NOOP("CWebreportDataTableWidget", "Network quality(Content upload jitter)"),
      QT_TRANSLATE_NOOP("CWebreportDataTableWidget", "Network quality(Content delay)")}},
};
} // namespace

// The instance is created on the first call and lives until the program ends, so callers must not
// delete it.
CWebreportDataTableWidget *CWebreportDataTableWidget::getInstance()
{
    static CWebreportDataTableWidget instance;
    return &instance;
}

// texts changes the wording of levels 4 and 5 only: level 4 reads Timeout for the login and
// Unreachable elsewhere. A level outside 1 to 5, including 0, gives an empty string.
QString CWebreportDataTableWidget::levelText(int level, LevelTexts texts)
{
    switch (level) {
    case 1:
        return tr("Normal");
    case 2:
        return tr("Available");
    case 3:
        return tr("Poor");
    case 4:
        return texts == LoginTexts ? tr("Timeout") : tr("Unreachable");
    case 5:
        switch (texts) {
        case LoginTexts:
            return tr("Login failed");
        case RegisterTexts:
            return tr("Register failed");
        case CallTexts:
            return tr("Call failed");
        default:
            return tr("Failed");
        }
    default:
        return QString();
    }
}

// Levels rise from good to bad, so the larger one is the worse: 1 and 3 give 3, which levelText()
// shows as Poor.
int CWebreportDataTableWidget::worseLevel(int a, int b, bool ignoreZero)
{
    if (ignoreZero && a == 0)
        return b;
    if (ignoreZero && b == 0)
        return a;
    return qMax(a, b);
}

void CWebreportDataTableWidget::initReportTable(QTableWidget *table)
{
    if (!table)
        return;
    setUpTable(table, 2);
    table->setAlternatingRowColors(false);
}

QTableWidgetItem *CWebreportDataTableWidget::createStatusItem(int level, LevelTexts texts)
{
    auto *item = new QTableWidgetItem(levelText(level, texts));
    const bool good = isGood(level);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // updateReportTable() reads this flag back to work out its overall result, so it must stay a
    // bool under Qt::UserRole.
    item->setData(Qt::UserRole, good);
    item->setForeground(good ? settingspalette::kLevelGood : settingspalette::kLevelBad);
    return item;
}

// The three output pointers may each be null. With a null table only bNormal is written, as true;
// page and bPrompt keep their old values.
void CWebreportDataTableWidget::updateReportTable(QTableWidget *table, const KXDiag &diag, int *page, bool *bPrompt,
                                                  bool *bNormal)
{
    bool normal = true;
    if (bNormal)
        *bNormal = true;
    if (!table)
        return;
    table->clearContents();
    table->setRowCount(0);
    if (page)
        *page = 1;
    // Appends at the end, so the order of the calls below is the order on screen. The table takes
    // ownership of both items. A single level other than 1 or 2 makes normal false for the whole
    // report.
    auto add = [&](const QString &name, int level, LevelTexts texts) {
        const int row = table->rowCount();
        table->insertRow(row);
        table->setItem(row, 0, new QTableWidgetItem(name));
        QTableWidgetItem *status = createStatusItem(level, texts);
        table->setItem(row, 1, status);
        normal = normal && status->data(Qt::UserRole).toBool();
    };
    if (diag.login_item.status != 0)
        add(tr("Login service connection status"), diag.login_item.status, LoginTexts);
    if (diag.register_item.status != 0)
        add(tr("Registration service connection status"), diag.register_item.status, RegisterTexts);
    const int call = diag.call.call_item.status;
    if (call != 0) {
        add(tr("Call status"), call, CallTexts);
        const int down = diag.call.first_role.role_item.status;
        const int up = diag.call.second_role.role_item.status;
        // The rate is shown only when both directions were measured, and the worse one counts: 2
        // and 3 give Poor. The details table lists each direction separately instead.
        if (down != 0 && up != 0)
            add(tr("Call rate"), qMax(down, up), OtherTexts);
        const KXDiagStream *streams[3] = {&diag.call.audio, &diag.call.video, &diag.call.content};
        for (int i = 0; i < 3; ++i) {
            const int d = streams[i]->first_media.media_item1.status;
            const int u = streams[i]->second_media.media_item1.status;
            // Audio and video need a level in both directions, while content needs just one. With
            // download 0 and upload 2, audio gets no row, but content gets one reading Available.
            if (i < 2 ? (d != 0 && u != 0) : (d != 0 || u != 0))
                add(tr(kStreamNames[i].names[0]), worseLevel(d, u, i == 2), OtherTexts);
        }
    }
    // Without a call status no call or stream row was added, and the caller is told so through
    // bPrompt. bNormal can still be true then, even for an empty table.
    if (bPrompt)
        *bPrompt = call == 0;
    if (bNormal)
        *bNormal = normal;
    table->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    // Comes last because the fixed height depends on the number of rows just added.
    resizeReportTable(table, m_scale);
}

// Sets the table exactly as high as its rows, adding up the truncated row heights: at scale 1.1 a
// row is 39 pixels and three rows make 117. An empty table gets 20 pixels at any scale.
void CWebreportDataTableWidget::resizeReportTable(QTableWidget *table, double scale)
{
    if (!table)
        return;
    table->setColumnWidth(1, int(100 * scale));
    int sum = 0;
    for (int r = 0; r < table->rowCount(); ++r) {
        table->setRowHeight(r, int(36 * scale));
        sum += int(36 * scale);
    }
    table->setFixedHeight(sum > 0 ? sum : 20);
}

void CWebreportDataTableWidget::updateScale(QTableWidget *table, double scale)
{
    // Remembered even when table is null, because updateReportTable() applies m_scale at its next
    // refill.
    m_scale = scale > 0 ? scale : 1.0;
    resizeReportTable(table, m_scale);
}

void CWebreportDataTableWidget::initDetailsTable(QTableWidget *table)
{
    if (!table)
        return;
    setUpTable(table, 3);
    // The middle column takes the width left by the outer two, which updateDetailsScale() sets.
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
    table->setWordWrap(true);
}

// The cell types differ only in their object names, which a style sheet can select on; head takes
// precedence over shade. The widget has no parent until setCellWidget() hands it to the table.
QWidget *CWebreportDataTableWidget::createTextCellWidget(const QString &text, bool shade, bool head)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addSpacerItem(new QSpacerItem(16, 20, QSizePolicy::Fixed, QSizePolicy::Preferred));
    auto *label = new QLabel(text, w);
    label->setWordWrap(true);
    h->addWidget(label);
    w->setObjectName(head ? QStringLiteral("ColumnHead") : shade ? QStringLiteral("ColumnTrue") : QStringLiteral("ColumnFalse"));
    label->setObjectName(head ? QStringLiteral("ColumnHeadText") : QStringLiteral("ColumnText"));
    return w;
}

// shade names the background widget and good names the label, so row striping and status colour
// can be styled independently.
QWidget *CWebreportDataTableWidget::createStatusCellWidget(const QString &text, bool shade, bool good)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addSpacerItem(new QSpacerItem(16, 20, QSizePolicy::Fixed, QSizePolicy::Preferred));
    auto *label = new QLabel(text, w);
    h->addWidget(label);
    w->setObjectName(shade ? QStringLiteral("ColumnTrue") : QStringLiteral("ColumnFalse"));
    label->setObjectName(good ? QStringLiteral("ColumnStatusTrue") : QStringLiteral("ColumnStatusFalse"));
    return w;
}

// Sets no row heights, so updateDetailsScale() has to be called after each refill to size the new
// rows.
void CWebreportDataTableWidget::updateDetailsTable(QTableWidget *table, const KXDiag &diag)
{
    if (!table)
        return;
    // clear() keeps the number of columns, so the three from initDetailsTable() remain; the rows
    // go with setRowCount(0).
    table->clear();
    table->setRowCount(0);
    bool shade = true;
    // shade flips only when a row is really added, so the stripes keep alternating when items are
    // left out. The first row below the headings is a shaded one.
    auto addRow = [&](const QString &name, const QString &details, int level, LevelTexts texts) {
        const int row = table->rowCount();
        table->insertRow(row);
        table->setCellWidget(row, 0, createTextCellWidget(name, shade, false));
        table->setCellWidget(row, 1, createTextCellWidget(details, shade, false));
        table->setCellWidget(row, 2, createStatusCellWidget(levelText(level, texts), shade, isGood(level)));
        shade = !shade;
    };
    // The heading has to be inserted before the first addRow() call, which appends after the
    // existing rows; updateDetailsScale() relies on it being row 0.
    table->insertRow(0);
    table->setCellWidget(0, 0, createTextCellWidget(tr("Network status"), false, true));
    table->setCellWidget(0, 1, createTextCellWidget(tr("Details"), false, true));
    table->setCellWidget(0, 2, createTextCellWidget(tr("Status"), false, true));

    const QString addr = tr("Service address");
    if (diag.login_item.status != 0)
        addRow(tr("Login service connection status"), addr + QLatin1Char(' ') + utf8(diag.login_item.value),
               diag.login_item.status, LoginTexts);
    if (diag.register_item.status != 0)
        addRow(tr("Registration service connection status"), addr + QLatin1Char(' ') + utf8(diag.register_item.value),
               diag.register_item.status, RegisterTexts);
    const auto &call = diag.call;
    if (call.call_item.status != 0) {
        addRow(tr("Call status"),
               tr("Duration") + QLatin1Char(' ') + utf8(call.call_text3) + QLatin1Char(' ') + utf8(call.call_item.value),
               call.call_item.status, CallTexts);
        if (call.first_role.role_item.status != 0)
            addRow(tr("Call rate(Download)"), tr("Download") + QLatin1Char(' ') + utf8(call.first_role.role_item.value),
                   call.first_role.role_item.status, OtherTexts);
        if (call.second_role.role_item.status != 0)
            addRow(tr("Call rate(Upload)"), tr("Upload") + QLatin1Char(' ') + utf8(call.second_role.role_item.value),
                   call.second_role.role_item.status, OtherTexts);
        const KXDiagStream *streams[3] = {&call.audio, &call.video, &call.content};
        for (int i = 0; i < 3; ++i) {
            const KXDiagMedia &down = streams[i]->first_media;
            const KXDiagMedia &up = streams[i]->second_media;
            const int d = down.media_item1.status;
            const int u = up.media_item1.status;
            // The same condition as in updateReportTable(); the two have to change together, or
            // the tables would list different streams. A skipped stream also loses its loss,
            // jitter and delay rows.
            if (!(i < 2 ? (d != 0 && u != 0) : (d != 0 || u != 0)))
                continue;
            // Normally both texts are joined with the download first. Only content can get here
            // with one direction at 0, and then just the other direction's text is shown, without
            // the separator.
            QString quality;
            if (i == 2 && d == 0)
                quality = utf8(up.media_text1);
            else if (i == 2 && u == 0)
                quality = utf8(down.media_text1);
            else
                quality = utf8(down.media_text1) + QStringLiteral("<>") + utf8(up.media_text1);
            const char *const *names = kStreamNames[i].names;
            addRow(tr(names[0]), quality, worseLevel(d, u, i == 2), OtherTexts);
            // name is a position in the stream's names, so the numbers passed below must follow
            // their order. Values with status 0 get no row.
            auto item = [&](const KXDiagItem &it, int name, const QString &label) {
                if (it.status != 0)
                    addRow(tr(names[name]), label + QLatin1Char(' ') + utf8(it.value), it.status, OtherTexts);
            };
            item(down.media_item2, 1, tr("Download packet lost"));
            item(up.media_item2, 2, tr("Upload packet lost"));
            item(down.media_item3, 3, tr("Download jitter"));
            item(up.media_item3, 4, tr("Upload jitter"));
            // The delay belongs to the stream as a whole, so it appears once and not per
            // direction.
            item(streams[i]->stream_item, 5, tr("Delay"));
        }
    }
}

// The scale is used as given and not stored. At 1.5 the outer columns are 264 and 156 pixels wide,
// the heading is 54 high and the other rows 84.
void CWebreportDataTableWidget::updateDetailsScale(QTableWidget *table, double scale)
{
    if (!table)
        return;
    table->setColumnWidth(0, int(176 * scale));
    table->setColumnWidth(2, int(104 * scale));
    for (int r = 0; r < table->rowCount(); ++r)
        table->setRowHeight(r, r == 0 ? int(36 * scale) : int(56 * scale));
}
