#pragma once

#include <QObject>
#include <QString>

class QTableWidget;
class QWidget;

// One direction of a network check report.
struct NetworkCheckDirection
{
    QString direction;
    int lost_packets = 0;
    int packets = 0;
    double jitter_ms = 0;
    int jitter_ms_level = 0;
    int out_of_order = 0;
    int out_of_order_level = 0;
    double round_trip_time = 0;
    int round_trip_time_level = 0;
    double lost_percent = 0;
    int lost_percent_level = 0;
    int bits_per_second = 0;
    int bits_per_second_level = 0;
    int net_quality = 0;
};

// Fills the two result tables of the network detection. No state.
class CNetworkreportDataTableWidget : public QObject
{
    Q_OBJECT
public:
    static CNetworkreportDataTableWidget *getInstance();

    void initTable(QTableWidget *table);
    void updateTable(QTableWidget *table, const NetworkCheckDirection &result);
    void updateScale(QTableWidget *table, double scale);
    QWidget *createTextCell(const QString &text);
    QWidget *createStatusCell(int level);
    QWidget *createStatusLabelCell(const QString &text, bool good);

    // The row values as the table shows them (tests read these).
    static QStringList valueTexts(const NetworkCheckDirection &r);
    static QString levelText(int level);

private:
    CNetworkreportDataTableWidget() = default;
};

// The report text of the engine's network test tool, parsed: err_code (0 also
// for a text that is not a JSON object, with *parsed false) and the two
// directions, each copied over the given records when present.
struct NetworkCheckReport
{
    bool parsed = false;
    int errCode = 0;
};
NetworkCheckReport parseNetworkCheckReport(const QByteArray &utf8, NetworkCheckDirection *down,
                                           NetworkCheckDirection *up);
