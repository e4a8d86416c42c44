#pragma once

#include <QWidget>

#include "engine/kxmetatypes.h"

class QLabel;
class QLayoutItem;

namespace kx_app::views {

// The settings page in its plain form: the local preview while visible.
class CSettingsForm : public QWidget
{
    Q_OBJECT
public:
    explicit CSettingsForm(QWidget *parent = nullptr);

    void updateScale(double scale);
    double scale() const { return m_scale; }

signals:
    void signalAddWidget(QWidget *pWidget, QLayoutItem *pLayoutItem);

public slots:
    // Connected directly to the coordinator's frame relay: the frame's buffer is
    // only valid during the call.
    void slotOnDeliverFrame(kx::engine::KXFrame frame);

private:
    QLabel *m_pLblPreview = nullptr;
    double m_scale = 1.0;
};

// The settings window shown from the sign-in window.
class CContainerSettingsFormWidget : public QWidget
{
    Q_OBJECT
public:
    explicit CContainerSettingsFormWidget(QWidget *parent = nullptr);

    CSettingsForm *settingsForm() const { return m_pForm; }

private:
    CSettingsForm *m_pForm = nullptr;
};

} // namespace kx_app::views
