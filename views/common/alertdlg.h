#pragma once

#include "views/common/basescaledlg.h"
#include "views/common/widgetscalehelper.h"

#include <QDialogButtonBox>

class QAbstractButton;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kx_app {
namespace views {

// The widgets of the message box; object names are what its style sheet selects.
struct AlertDlgForm
{
    QVBoxLayout *verticalLayout_4 = nullptr;
    QWidget *m_titleWidget = nullptr;
    QPushButton *m_closeBtn = nullptr;
    QWidget *widget_title = nullptr;
    QLabel *m_title = nullptr;
    QWidget *verticalWidget_2 = nullptr;
    QLabel *m_alertContent = nullptr;
    QWidget *m_bottomWidget = nullptr;
    QHBoxLayout *bottomLayout = nullptr;
    QPushButton *m_button1 = nullptr;
    QPushButton *m_button2 = nullptr;
    QPushButton *m_button3 = nullptr;

    void setupUi(QDialog *dlg);
    void retranslateUi(QDialog *dlg);
};

// The program's message box: a modal box run by the static functions, a modeless
// box that reports a confirmation by signal, and a box with up to three custom
// buttons that reports each by its own signal.
class AlertDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    // Three-button form; its owner sets the texts, final parent and window type.
    explicit AlertDlg(QWidget *parent = nullptr);
    // Modal form, run by the static functions.
    AlertDlg(QWidget *parent, const QString &title, const QString &text,
             QDialogButtonBox::StandardButtons buttons,
             QDialogButtonBox::StandardButton defaultButton = QDialogButtonBox::NoButton);
    // The same for one standard button (keeps the call unambiguous beside the modeless form).
    AlertDlg(QWidget *parent, const QString &title, const QString &text,
             QDialogButtonBox::StandardButton button,
             QDialogButtonBox::StandardButton defaultButton = QDialogButtonBox::NoButton);
    // Modeless form, deleted when closed; emits sigClickOk for Ok or Yes.
    AlertDlg(QWidget *parent, const QString &title, const QString &text, bool modeless,
             QDialogButtonBox::StandardButtons buttons,
             QDialogButtonBox::StandardButton defaultButton = QDialogButtonBox::NoButton);
    ~AlertDlg() override;

    static QDialogButtonBox::StandardButton showAlert(QWidget *parent, const QString &title,
                                                      const QString &text);
    static QDialogButtonBox::StandardButton
    showAlertWithButtons(QWidget *parent, const QString &title, const QString &text,
                         QDialogButtonBox::StandardButtons buttons,
                         QDialogButtonBox::StandardButton defaultButton = QDialogButtonBox::NoButton);
    static QDialogButtonBox::StandardButton
    showAlertWithButtonTexts(QWidget *parent, const QString &title, const QString &text,
                             const QString &confirmText, const QString &cancelText,
                             QDialogButtonBox::StandardButtons buttons,
                             QDialogButtonBox::StandardButton defaultButton = QDialogButtonBox::NoButton);
    static QDialogButtonBox::StandardButton showAlertWithOkText(QWidget *parent, const QString &title,
                                                                const QString &text,
                                                                bool showCloseButton,
                                                                const QString &confirmText);

    void setContentText(const QString &text);
    void setButton1Text(const QString &text);
    void setButton2Text(const QString &text);
    void setButton3Text(const QString &text);
    void setCloseButtonVisible(bool visible);
    bool isModeless() const { return m_bModeless; }

    QDialogButtonBox *buttonBox() const { return m_pButtonBox; }
    QDialogButtonBox::StandardButton clickedButton() const { return m_clickedButton; }
    const AlertDlgForm *form() const { return m_pUi; }

signals:
    void sigClickButton1();
    void sigClickButton2();
    void sigClickButton3();
    void sigCloseWindow();
    void sigClickOk();

public slots:
    void slotOnWinClose();
    void slotOnClickButton1();
    void slotOnClickButton2();
    void slotOnClickButton3();
    void onButtonClicked(QAbstractButton *button);
    void onScreenChanged() override;

protected:
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void setupStandardButtons(const QString &title, const QString &text,
                              QDialogButtonBox::StandardButtons buttons,
                              QDialogButtonBox::StandardButton defaultButton);
    static void rejectActiveAlerts();
    QDialogButtonBox::StandardButton runModal();

    AlertDlgForm *m_pUi = nullptr;
    QDialogButtonBox *m_pButtonBox = nullptr;
    QDialogButtonBox::StandardButton m_clickedButton = QDialogButtonBox::NoButton;
    CWidgetScaleHelper m_scaleHelper;
    bool m_bModeless = false;
};

} // namespace views
} // namespace kx_app
