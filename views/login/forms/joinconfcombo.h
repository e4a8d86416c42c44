#pragma once

#include <QComboBox>

class QListWidget;

// Editable meeting-number box whose drop-down lists the recent numbers, each
// row with a delete button shown on hover.
class CJoinConfCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit CJoinConfCombo(QWidget *parent = nullptr);

    void initListView();
    void addConfItem(const QString &number);
    void setPlaceholderText(const QString &text);
    void setScale(double scale);

    QListWidget *listWidget() const { return m_pListWidget; }

private:
    void removeConfItem(const QString &number);

    QListWidget *m_pListWidget = nullptr;
    double m_scale = 1.0;
};
