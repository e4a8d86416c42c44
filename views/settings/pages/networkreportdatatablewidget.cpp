/*
 * Turns the network tool's JSON report into plain records and draws such a record as a table of
 * five rows. The parser and the table code meet only in NetworkCheckDirection: the page parses
 * first, then passes each record to updateTable(). A table has to go through initTable() once
 * before it is filled, and updateScale() has to follow each fill because new rows start with
 * default heights. The table class keeps nothing between calls, so one shared instance serves
 * every table.
 */
#include "views/settings/pages/networkreportdatatablewidget.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QSpacerItem>
#include <QTableWidget>

namespace {
// Gives 0 for a missing key and for a value that is not a number, such as the string "5".
// QJsonValue::toInt() also gives 0 for a number with a fraction.
int intOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? v.toInt() : 0;
}
double doubleOf(const QJsonObject &o, const char *key)
{
    const QJsonValue v = o.value(QLatin1String(key));
    return v.isDouble() ? v.toDouble() : 0.0;
}
} // namespace

// Reads the error code first and the directions only when it is 0. The two records are written
// just for directions that occur in the report, so the caller clears them beforehand to avoid
// showing older figures. Either pointer may be null.
NetworkCheckReport parseNetworkCheckReport(const QByteArray &utf8, NetworkCheckDirection *down,
                                           NetworkCheckDirection *up)
{
    NetworkCheckReport out;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(utf8, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject())
        return out;
    out.parsed = true;
    const QJsonObject o = doc.object();
    out.errCode = intOf(o, "err_code");
    if (out.errCode != 0)
        return out;
    // A missing or wrongly typed "report" gives an empty array, so the loop is skipped and the
    // result still counts as parsed. If a direction occurs twice, the later entry wins.
    for (const QJsonValue &v : o.value(QStringLiteral("report")).toArray()) {
        const QJsonObject r = v.toObject();
        NetworkCheckDirection d;
        d.direction = r.value(QStringLiteral("direction")).toString();
        d.lost_packets = intOf(r, "lost_packets");
        d.packets = intOf(r, "packets");
        d.jitter_ms = doubleOf(r, "jitter_ms");
        d.jitter_ms_level = intOf(r, "jitter_ms_level");
        d.out_of_order = intOf(r, "out_of_order");
        d.out_of_order_level = intOf(r, "out_of_order_level");
        d.round_trip_time = doubleOf(r, "round_trip_time");
        d.round_trip_time_level = intOf(r, "round_trip_time_level");
        d.lost_percent = doubleOf(r, "lost_percent");
        d.lost_percent_level = intOf(r, "lost_percent_level");
        d.bits_per_second = intOf(r, "bits_per_second");
        d.bits_per_second_level = intOf(r, "bits_per_second_level");
        d.net_quality = intOf(r, "net_quality");
        // Any direction other than "down_link", even a missing one, goes to the up record. The
        // null check on down sits inside the branch so that a down entry without a target is
        // dropped and does not land in up.
        if (d.direction == QLatin1String("down_link")) {
            if (down)
                *down = d;
        } else if (up) {
            *up = d;
        }
    }
    return out;
}

CNetworkreportDataTableWidget *CNetworkreportDataTableWidget::getInstance()
{
    static CNetworkreportDataTableWidget instance;
    return &instance;
}

// Makes the table a plain display without selection, editing or headers. The middle column
// stretches; the outer two get their widths from updateScale().
void CNetworkreportDataTableWidget::initTable(QTableWidget *table)
{
    if (!table)
        return;
    table->setColumnCount(3);
    table->setShowGrid(false);
    table->setSelectionMode(QAbstractItemView::NoSelection);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setFocusPolicy(Qt::NoFocus);
    table->setFrameShape(QFrame::NoFrame);
    table->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    table->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    table->setAlternatingRowColors(true);
    table->verticalHeader()->hide();
    table->horizontalHeader()->hide();
    table->horizontalHeader()->setSectionResizeMode(1, QHeaderView::Stretch);
}

// Level 0, which a record has when the report gave none, and unknown numbers yield an empty text.
QString CNetworkreportDataTableWidget::levelText(int level)
{
    switch (level) {
    case 1:
        return tr("Normal");
    case 2:
        return tr("Available");
    case 3:
        return tr("Poor");
    case 4:
        return tr("Failed");
    default:
        return QString();
    }
}

// The order of the five texts must match the names and levels in updateTable(). Fractions are cut
// off, not rounded: a loss of 1.9 shows as "1%". The bandwidth number is not converted, so 2048
// shows as "2048k". The last value carries the per mille sign.
QStringList CNetworkreportDataTableWidget::valueTexts(const NetworkCheckDirection &r)
{
    return {QString::number(r.bits_per_second) + QLatin1Char('k'),
            QString::number(qint64(r.lost_percent)) + QLatin1Char('%'),
            QString::number(qint64(r.jitter_ms)) + QStringLiteral("ms"),
            QString::number(qint64(r.round_trip_time)) + QStringLiteral("ms"),
            QString::number(r.out_of_order) + QChar(0x2030)};
}

// Rebuilds all rows from scratch; dropping the rows also removes their old cell widgets, and the
// table takes ownership of the new ones. Names, values and levels are joined by index, so a new
// row needs an entry at the same place in all three.
void CNetworkreportDataTableWidget::updateTable(QTableWidget *table, const NetworkCheckDirection &r)
{
    if (!table)
        return;
    table->clearContents();
    table->setRowCount(0);
    const QString names[5] = {tr("Bandwidth"), tr("Packet loss"), tr("Jitter"), tr("Round-Trip Time"),
                              tr("Out of order")};
    const int levels[5] = {r.bits_per_second_level, r.lost_percent_level, r.jitter_ms_level, r.round_trip_time_level,
                           r.out_of_order_level};
    const QStringList values = valueTexts(r);
    for (int i = 0; i < 5; ++i) {
        const int row = table->rowCount();
        table->insertRow(row);
        table->setCellWidget(row, 0, createTextCell(names[i]));
        table->setCellWidget(row, 1, createTextCell(values.at(i)));
        table->setCellWidget(row, 2, createStatusCell(levels[i]));
    }
}

// Sizes the fixed columns and the rows present now: at 1.5 they become 276 and 156 wide and 48
// high. The negated comparison rejects zero, negative values and NaN alike.
void CNetworkreportDataTableWidget::updateScale(QTableWidget *table, double scale)
{
    if (!table || !(scale > 0))
        return;
    table->setColumnWidth(0, int(184 * scale));
    table->setColumnWidth(2, int(104 * scale));
    for (int r = 0; r < table->rowCount(); ++r)
        table->setRowHeight(r, int(32 * scale));
}

QWidget *CNetworkreportDataTableWidget::createTextCell(const QString &text)
{
    auto *w = new QWidget;
    auto *h = new QHBoxLayout(w);
    h->setContentsMargins(0, 0, 0, 0);
    h->setSpacing(0);
    h->addSpacerItem(new QSpacerItem(16, 20, QSizePolicy::Fixed, QSizePolicy::Preferred));
    h->addWidget(new QLabel(text, w));
    return w;
}

// Levels 1 and 2 count as good. Levels 3 and 4 do not, and neither does an unknown level, whose
// text is empty.
QWidget *CNetworkreportDataTableWidget::createStatusCell(int level)
{
    return createStatusLabelCell(levelText(level), level == 1 || level == 2);
}

// Reuses the text cell and finds its single label to name it. The object name carries the good or
// bad state, so a style sheet can tell the two apart.
QWidget *CNetworkreportDataTableWidget::createStatusLabelCell(const QString &text, bool good)
{
    QWidget *w = createTextCell(text);
    if (auto *label = w->findChild<QLabel *>())
        label->setObjectName(good ? QStringLiteral("ColumnStatusTrue") : QStringLiteral("ColumnStatusFalse"));
    return w;
}
