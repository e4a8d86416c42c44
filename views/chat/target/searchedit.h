#pragma once

#include <QLineEdit>

class QLabel;
class QPushButton;

// Line edit with a search icon and a clear button, used by the chat target chooser.
class CSearchEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CSearchEdit(QWidget *parent = nullptr);
    void updateScale(double scale);
    void showClearButton();
    void resetSearch();
    QPushButton *clearButton() const { return m_pushbutton; }

private:
    QLabel *m_label = nullptr;
    QPushButton *m_pushbutton = nullptr;
};
