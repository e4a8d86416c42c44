#pragma once

#include <QDialog>

class QTableWidget;

// A grid of the chat emoji; clicking one reports its number and closes the
// picker, which deletes itself.
class CEmojidlg : public QDialog
{
    Q_OBJECT
public:
    explicit CEmojidlg(double scale, QWidget *parent = nullptr);
    double scale() const { return m_scale; }
    QTableWidget *table() const { return m_pTable; }

signals:
    void signal_selectEmoji(int index);

public slots:
    void slot_selectEmoji(int index);

private:
    QTableWidget *m_pTable = nullptr;
    double m_scale = 1.0;
};
