#pragma once

#include <QLabel>

// Clickable tab title with an arrow: "Password" or "Verification Code".
class CClickedTitlebuttonLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CClickedTitlebuttonLabel(QWidget *parent = nullptr);

    void setTitleType(int type);
    int titleType() const { return m_titleType; }
    void setScale(double scale);
    void retranslateUi();

    // Sized by its two labels, not by the (empty) text of the label it is.
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    QLabel *titleLabel() const { return m_labelTitle; }
    QLabel *iconLabel() const { return m_labelIcon; }

signals:
    void signal_clicked();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int m_titleType = -1;
    QLabel *m_labelTitle = nullptr;
    QLabel *m_labelIcon = nullptr;
};
