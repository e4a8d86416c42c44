#pragma once

#include <QLineEdit>

class QPushButton;
class QToolButton;

namespace kx_app {
namespace custom_controls {

// Line edit with a clear button and, in password mode, a show-password button;
// both appear only while the field has the focus and holds text.
class CClearLine : public QLineEdit
{
    Q_OBJECT
public:
    explicit CClearLine(QWidget *parent = nullptr);

    void setPasswordMode();
    void setScale(double scale, bool useOwnStyleName);

    QPushButton *clearButton() const { return m_pushButton; }
    QToolButton *visibleButton() const { return m_pushButtonVisible; }

public slots:
    void slot_textChanged(const QString &str);
    void slot_clear();
    void slot_toggled(bool checked);

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void updateButtons();
    void reserveButtonSpace();

    QPushButton *m_pushButton = nullptr;
    QToolButton *m_pushButtonVisible = nullptr;
    bool m_hasFocus = false;
    bool isPasswordMode = false;
    bool styleNameSet = false;
};

// Gives a clear (or show-password) button its sheet, clear-line-button.qss;
// shared with the verification-code field.
void setClearButtonStyle(QWidget *button);

} // namespace custom_controls
} // namespace kx_app
