#pragma once

#include "views/common/basescaledlg.h"
#include "views/common/widgetscalehelper.h"

class QLabel;
class QPushButton;

namespace kx_app::custom_controls {
class CClearLine;
}

namespace kx_app::models { class CMeetingModel; }

namespace kx_app::views {

// The in-call rename prompt: hands an accepted name to the engine and keeps it
// in the user configuration. Reused by its creator; never deleted on close.
class CChangeNameWidget : public CBaseScaleDlg
{
    Q_OBJECT
public:
    // meeting: the meeting model as its maker holds it.
    explicit CChangeNameWidget(models::CMeetingModel *meeting, QWidget *parent = nullptr);
    ~CChangeNameWidget() override;

    void setDisplayName(const QString &name);

    // The rule a name must meet: 1 to 32 characters, none of " < > %.
    static QString namePattern();

    custom_controls::CClearLine *nameEdit() const { return m_edit; }
    QPushButton *sureButton() const { return m_sure; }
    QPushButton *cancelButton() const { return m_cancel; }

public slots:
    void slotOnSureButtonClicked();
    void slotOnCancelButtonClicked();
    void slot_textChanged(QString str);

protected:
    void showEvent(QShowEvent *event) override;
    void onScreenChanged() override;

private:
    models::CMeetingModel *m_pMeeting = nullptr;
    CWidgetScaleHelper m_scaleHelper;
    QWidget *m_topView = nullptr;
    custom_controls::CClearLine *m_edit = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_sure = nullptr;
    bool m_bRecorded = false;
};

} // namespace kx_app::views
