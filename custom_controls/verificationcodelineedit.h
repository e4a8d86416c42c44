/*
 * Declares a line edit that keeps pointers to a button, two labels and a timer, plus a focus flag
 * and a countdown number as its state. The inline accessors hand that state out as it is, so they
 * give null or 0 until something has set it.
 */
#pragma once

#include <QLineEdit>

// Only pointers to these types appear here, so forward declarations are enough. Code that calls
// through an accessor needs the full type.
class QLabel;
class QPushButton;
class QTimer;

namespace kx_app {
namespace custom_controls {

class CClickedLabel;

// Code entry with a clear button, a "Send Code" link and a 60-second resend countdown.
class CVerificationCodeLineEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit CVerificationCodeLineEdit(QWidget *parent = nullptr);

    void reset();
    void setScale(double scale);

    int countdown() const { return m_countdown; }
    bool isCounting() const;
    QPushButton *clearButton() const { return m_pushButton; }
    CClickedLabel *sendCodeLabel() const { return m_pLblSendCode; }
    QLabel *resendTipLabel() const { return m_pLblResendCodeTip; }

signals:
    void sigSendVerificationCode();

public slots:
    void slot_textChanged(const QString &str);
    void slot_clear();
    // With the default argument moc also registers a form without parameters, so a string-based
    // connection from a signal without arguments works. A plain call counts as a left click.
    void slotOnSendCode(Qt::MouseButton event = Qt::LeftButton);
    void slotOnTimerResendCode();
    void slotOnLanguageChanged();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateClearButton();
    void updateCountdownText();

    QPushButton *m_pushButton = nullptr;
    CClickedLabel *m_pLblSendCode = nullptr;
    QLabel *m_pLblResendCodeTip = nullptr;
    bool m_hasFocus = false;
    QTimer *m_pResendTimer = nullptr;
    int m_countdown = 0;
};

} // namespace custom_controls
} // namespace kx_app
