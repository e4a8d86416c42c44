#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

namespace kx_app {
namespace views {

// The meeting-password prompt shown when a join was refused for a wrong
// password. It never hides itself: its owner decides on each button.
class CInputPasswordWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CInputPasswordWidget(QWidget *parent = nullptr);

    QLineEdit *passwordEdit() const { return m_pEditPassword; }
    QPushButton *sureButton() const { return m_pBtnSure; }
    QPushButton *closeButton() const { return m_pBtnClose; }

signals:
    void sigClickedCloseBtn();
    void sigClickedSureBtn(QString password);

protected:
    void showEvent(QShowEvent *event) override;

private:
    QLineEdit *m_pEditPassword = nullptr;
    QPushButton *m_pBtnSure = nullptr;
    QPushButton *m_pBtnClose = nullptr;
};

} // namespace views
} // namespace kx_app
