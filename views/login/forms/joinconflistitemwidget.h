#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

// One recent meeting number in the drop-down of CJoinConfCombo, with a delete
// button that shows while the mouse is over the row.
class CJoinConfListItemWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CJoinConfListItemWidget(const QString &number, QWidget *parent = nullptr);

    QString number() const { return m_number; }
    QPushButton *deleteButton() const { return m_pBtnDelete; }
    void setScale(double scale);

signals:
    void sigDelete(QString number);

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;

private:
    QString m_number;
    QLabel *m_pLblNumber = nullptr;
    QPushButton *m_pBtnDelete = nullptr;
};
