#pragma once

#include "views/common/basescalewgt.h"

class QLabel;
class QTimer;
class QPainterPath;

namespace kx_app::views {

// Blue speech bubble "Invite more participants." under the toolbar's rules; it
// disappears 5000 ms after the first showTips(true) of a display.
class CInviteTipsWidget : public CBaseScaleWgt
{
    Q_OBJECT
public:
    explicit CInviteTipsWidget(QWidget *parent = nullptr);
    ~CInviteTipsWidget() override;

    void showTips(bool force);
    void updateQss(double scale);

    QLabel *label() const { return m_label; }
    QTimer *hideTimer() const { return m_hideTimer; }
    bool isWanted() const { return m_bWanted; }
    // The bubble's outline for a widget of w x h.
    QPainterPath bubblePath(int w, int h) const;

public slots:
    void slot_timeout();
    void slotOnLanguageChanged();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_label = nullptr;
    int m_arrowHeight = 10;
    int m_arrowWidth = 20;
    int m_radius = 2;
    QTimer *m_hideTimer = nullptr;
    bool m_bWanted = false;
};

} // namespace kx_app::views
