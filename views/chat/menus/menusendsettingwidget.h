#pragma once

#include "views/common/basescalewgt.h"

class QCheckBox;

// Pop-up choosing whether Enter or Ctrl+Enter sends a chat message; only the
// choice not in force can be clicked.
class CMenuSendSettingWidget : public kx_app::views::CBaseScaleWgt
{
    Q_OBJECT
public:
    CMenuSendSettingWidget(int setting, double scale, QWidget *parent = nullptr);
    QCheckBox *enterBox() const { return m_enter; }
    QCheckBox *altEnterBox() const { return m_altenter; }

signals:
    void signal_clicked_enter();
    void signal_clicked_altenter();

public slots:
    void slot_clicked_enter();
    void slot_clicked_altenter();
    void slotOnLanguageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QCheckBox *m_enter = nullptr;
    QCheckBox *m_altenter = nullptr;
};
