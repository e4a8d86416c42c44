#pragma once

#include "views/common/basescalewgt.h"

class QPushButton;

namespace kx_app::custom_controls { class CClearLine; }

namespace kx_app::views {

// The single-sign-on domain of the private or public cloud.
class CLoginSSOForm : public CBaseScaleWgt
{
    Q_OBJECT
public:
    explicit CLoginSSOForm(QWidget *parent = nullptr);

    void refreshDomain();
    void updateScale(double scale);
    void onScreenChanged() override;

    custom_controls::CClearLine *domainEdit() const { return m_pEditDomain; }
    QPushButton *saveButton() const { return m_pBtnSave; }

signals:
    void signalOnBtnBackClicked();

private slots:
    void slotOnBtnSaveClicked();
    void slotOnLanguageChanged();

private:
    void retranslateUi();

    custom_controls::CClearLine *m_pEditDomain = nullptr;
    QPushButton *m_pBtnSave = nullptr;
};

} // namespace kx_app::views
