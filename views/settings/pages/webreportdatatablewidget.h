#pragma once

#include "engine/kxsdk/kxrecords.h"

#include <QObject>
#include <QString>

class QTableWidget;
class QTableWidgetItem;
class QWidget;

// Builds the two tables of the network report: the short report of the page
// and the details window's table. One process-wide instance; its only state
// is the report table's scale.
class CWebreportDataTableWidget : public QObject
{
    Q_OBJECT
public:
    static CWebreportDataTableWidget *getInstance();

    void initReportTable(QTableWidget *table);
    void updateReportTable(QTableWidget *table, const kx::engine::KXDiag &diag, int *page, bool *bPrompt,
                           bool *bNormal);
    void resizeReportTable(QTableWidget *table, double scale);
    void updateScale(QTableWidget *table, double scale);
    void initDetailsTable(QTableWidget *table);
    void updateDetailsTable(QTableWidget *table, const kx::engine::KXDiag &diag);
    void updateDetailsScale(QTableWidget *table, double scale);

    enum LevelTexts { LoginTexts, RegisterTexts, CallTexts, OtherTexts };
    static QString levelText(int level, LevelTexts texts);
    static bool isGood(int level) { return level == 1 || level == 2; }
    // The larger of two levels; with ignoreZero a 0 on one side does not count.
    static int worseLevel(int a, int b, bool ignoreZero);
    double scale() const { return m_scale; }

    QWidget *createTextCellWidget(const QString &text, bool shade, bool head);
    QWidget *createStatusCellWidget(const QString &text, bool shade, bool good);

private:
    CWebreportDataTableWidget() = default;
    QTableWidgetItem *createStatusItem(int level, LevelTexts texts);
    double m_scale = 1.0;
};
