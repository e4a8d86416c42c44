#pragma once

#include "views/common/basescaledlg.h"
#include "views/common/widgetscalehelper.h"

class QLineEdit;
class QPushButton;

namespace kx_app {
namespace custom_controls {
class CClearLine;
}
namespace views {

// The meeting-password prompt shown when a join was refused for a wrong
// password. It never hides itself: its owner decides on each signal. The field
// is emptied by every button press, so no attempt outlives its button.
class CInputPasswordWidget : public CBaseScaleDlg
{
    Q_OBJECT
public:
    explicit CInputPasswordWidget(QWidget *parent = nullptr);
    ~CInputPasswordWidget() override;

    QLineEdit *passwordEdit() const;
    QPushButton *sureButton() const { return m_pBtnSure; }
    QPushButton *closeButton() const { return m_pBtnClose; }

signals:
    void sigClickedCloseBtn();
    void sigClickedSureBtn(QString password);

public slots:
    void slotOnCancelButtonClicked();
    void slotOnSureBtnClicked();
    void slot_textChanged(QString str);

protected:
    void showEvent(QShowEvent *event) override;
    void onScreenChanged() override;

private:
    CWidgetScaleHelper m_scaleHelper;
    QWidget *m_pTopView = nullptr;
    custom_controls::CClearLine *m_pEditPassword = nullptr;
    QPushButton *m_pBtnSure = nullptr;
    QPushButton *m_pBtnClose = nullptr;
    bool m_bRecorded = false;
};

} // namespace views
} // namespace kx_app
