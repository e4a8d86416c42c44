#pragma once

#include <QComboBox>
#include <QVariant>
#include <QWidget>

class QLabel;
class QListWidget;

// One row of the popup list: a check mark at the right end, shown on the current row.
class CComboBoxIgnoreScrollItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CComboBoxIgnoreScrollItemWidget(QWidget *parent = nullptr);

    void setMarkSize(int side);
    void setChecked(bool checked);
    bool isChecked() const { return checked; }
    QLabel *checkLabel() const { return m_pLblCheck; }

private:
    QLabel *m_pLblCheck = nullptr;
    bool checked = false;
};

// Combo box that leaves the mouse wheel to the page behind it unless it has the
// focus, and marks the current row of its popup list.
class CComboBoxIgnoreScroll : public QComboBox
{
    Q_OBJECT
public:
    explicit CComboBoxIgnoreScroll(QWidget *parent = nullptr);

    void initListView();
    void addItem(const QString &text, const QVariant &userData = QVariant());
    void clearItems();
    void setCurrentRow(int row);
    void setScale(double scale);

    QListWidget *listWidget() const { return m_pListWidget; }
    CComboBoxIgnoreScrollItemWidget *rowWidget(int row) const;

public slots:
    void slot_setCurrentRow(int row);

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    void refreshMarks();
    int markSide() const;

    QListWidget *m_pListWidget = nullptr;
    double m_scale = 1.0;
};
