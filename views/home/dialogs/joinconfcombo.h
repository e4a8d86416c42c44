#pragma once

#include <QComboBox>

class QListWidget;
class QListWidgetItem;

// The editable meeting-number box of the join dialogs; its popup lists the
// recent numbers, each row with a delete button that also removes the number
// from the stored history.
class CJoinConfCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit CJoinConfCombo(QWidget *parent = nullptr);

    void initListView();
    void addConfItem(const QString &number);
    void setPlaceholderText(const QString &text);
    void setScale(double scale);

    // Takes the row out of the popup and its number out of the stored history.
    void removeConfItem(QListWidgetItem *item, const QString &number);

    QListWidget *m_pListWidget = nullptr;
    double m_dScale = 0.0;
};
