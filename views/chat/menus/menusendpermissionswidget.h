#pragma once

#include "views/common/basescalewgt.h"

class QCheckBox;
class QLabel;

// The host's pop-up choosing who may chat: publicly and privately, publicly
// only, or nobody. Choosing only reports; the window changes when the engine
// reports the new range.
class CMenuSendPermissionsWidget : public kx_app::views::CBaseScaleWgt
{
    Q_OBJECT
public:
    CMenuSendPermissionsWidget(int range, double scale, QWidget *parent = nullptr);
    QCheckBox *allAllowed() const { return m_allallowed; }
    QCheckBox *onlyPublic() const { return m_onlypublic; }
    QCheckBox *allDisabled() const { return m_alldisabled; }

signals:
    void signal_clicked_allallowed();
    void signal_clicked_onlypublic();
    void signal_clicked_alldisabled();

public slots:
    void slot_clicked_allallowed();
    void slot_clicked_onlypublic();
    void slot_clicked_alldisabled();
    void slotOnLanguageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool choose(QCheckBox *box);
    QLabel *m_des = nullptr;
    QCheckBox *m_allallowed = nullptr;
    QCheckBox *m_onlypublic = nullptr;
    QCheckBox *m_alldisabled = nullptr;
    int m_range = 1;
};
