/*
 * Builds a frameless tool window with its own title bar above one CSettingsForm and links the form
 * to the window's users. The constructor creates the widgets and wires the signals; page changes,
 * frames and images go down to the form, and the site-name signals come back up. Each show hands
 * the current size to the scale helper and centres the window, while a screen change restyles and
 * rescales window and form by m_scale. Both paths end by reading the title bar's height again for
 * the drag area.
 */
#include "views/settings/containersettingsformwidget.h"

#include "views/settings/settingsform.h"

#include <QDebug>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace kx_app::views {

CContainerSettingsFormWidget::CContainerSettingsFormWidget(QWidget *parent, models::CCallController *call,
                                                           models::CLoginManager *login,
                                                           const settings::EngineRef &engine)
    : CBaseScaleDlg(parent)
{
    setObjectName(QStringLiteral("CContainerSettingsFormWidget"));
    setWindowTitle(tr("Settings"));
    resize(928, 667);
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(1, 1, 1, 1);

    m_pTitlebar = new QFrame(this);
    m_pTitlebar->setObjectName(QStringLiteral("Titlebar"));
    m_pTitlebar->setMinimumSize(0, 32);
    // 16777215 is Qt's upper limit for a widget size, so the width stays free while the equal
    // minimum and maximum fix the height at 32.
    m_pTitlebar->setMaximumSize(16777215, 32);
    m_pTitlebar->setFrameShape(QFrame::StyledPanel);
    m_pTitlebar->setFrameShadow(QFrame::Raised);
    auto *bar = new QHBoxLayout(m_pTitlebar);
    bar->setContentsMargins(0, 0, 4, 0);
    bar->setSpacing(0);
    auto *left = new QWidget(m_pTitlebar);
    left->setObjectName(QStringLiteral("widget_bar"));
    left->setFixedWidth(320);
    auto *leftLayout = new QHBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    m_pTitleName = new QLabel(tr("Settings"), left);
    m_pTitleName->setObjectName(QStringLiteral("titleName"));
    leftLayout->addWidget(m_pTitleName, 0, Qt::AlignCenter);
    m_pBtnClose = new QPushButton(m_pTitlebar);
    m_pBtnClose->setObjectName(QStringLiteral("m_pBtnClose"));
    m_pBtnClose->setFixedSize(28, 28);
    m_pBtnClose->setCursor(Qt::PointingHandCursor);
    m_pBtnClose->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(left);
    bar->addStretch();
    bar->addWidget(m_pBtnClose);
    layout->addWidget(m_pTitlebar);

    m_pWidgetMain = new QWidget(this);
    m_pWidgetMain->setObjectName(QStringLiteral("m_pWidgetMain"));
    auto *mainLayout = new QVBoxLayout(m_pWidgetMain);
    mainLayout->setObjectName(QStringLiteral("verticalLayout_2"));
    mainLayout->setSpacing(0);
    mainLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_pWidgetMain, 1);

    // Qt hides a visible widget when its window flags change, so this is done here, before the
    // first show. Without a system frame, the bar built above has to supply the title and the
    // close button.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
    // The window is the first parent; adding the form to mainLayout moves it under m_pWidgetMain.
    // Either way Qt deletes it together with the window.
    m_pForm = new CSettingsForm(this, call, login, engine);
    mainLayout->addWidget(m_pForm);

    connect(m_pBtnClose, &QPushButton::clicked, this, &CContainerSettingsFormWidget::closeTheWindow);
    // Signal-to-signal connections: what the form emits leaves this window as its own signal, so
    // users need not know the form.
    connect(m_pForm, &CSettingsForm::signal_sitenamefontsize_changed, this,
            &CContainerSettingsFormWidget::signal_sitenamefontsize_changed);
    connect(m_pForm, &CSettingsForm::signalSiteNameModeChange, this,
            &CContainerSettingsFormWidget::signalSiteNameModeChange);
    connect(m_pForm, &CSettingsForm::signalSiteNameSizeChange, this,
            &CContainerSettingsFormWidget::signalSiteNameSizeChange);
    connect(m_pForm, &CSettingsForm::signalSiteNamePositionChange, this,
            &CContainerSettingsFormWidget::signalSiteNamePositionChange);
    connect(m_pForm, &CSettingsForm::signalSiteNameColorChange, this,
            &CContainerSettingsFormWidget::signalSiteNameColorChange);
    connect(m_pForm, &CSettingsForm::signalSiteNameTransparentChange, this,
            &CContainerSettingsFormWidget::signalSiteNameTransparentChange);
}

void CContainerSettingsFormWidget::closeTheWindow()
{
    // Emitted before close(), so directly connected receivers run while the window is still open.
    // Calling close() from elsewhere bypasses this slot and does not emit closeWindow.
    emit closeWindow();
    close();
}

void CContainerSettingsFormWidget::setCurrentPage(int index)
{
    if (m_pForm)
        m_pForm->setCurrentPage(index);
}

void CContainerSettingsFormWidget::onReceiveFrame(int deviceId, kx::engine::KXFrame &frame)
{
    if (m_pForm)
        m_pForm->onReceiveFrame(deviceId, frame);
}

void CContainerSettingsFormWidget::onReceiveImage(int deviceId, QImage image)
{
    // The parameter is already this function's own QImage, so it can be moved on instead of copied
    // again.
    if (m_pForm)
        m_pForm->onReceiveImage(deviceId, std::move(image));
}

void CContainerSettingsFormWidget::disconnectDeliverFrame()
{
    if (m_pForm)
        m_pForm->detachFrameFeed();
}

void CContainerSettingsFormWidget::centerWindow() { centerWindowOnScreen(); }

void CContainerSettingsFormWidget::onScreenChanged()
{
    // A child of a window not yet shown also reports itself as not visible. The flag therefore
    // limits this branch to screen changes after the first show; showEvent covers the first one.
    if (m_pForm && !m_pForm->isVisible() && !m_bFirstShowOfContainer)
        m_pForm->setVisible(true);
    // The sheet in force is dropped before the form is scaled and set again afterwards, so this
    // window's previous rules do not act on the form in between.
    setStyleSheet(QString());
    if (m_pForm)
        m_pForm->updateScale(m_scale);
    setScaledStyle(QStringLiteral(":/resources/qss/settings/container-settings-form-widget.qss"));
    m_scaleHelper.rescale(m_scale, this);
    // Read after rescale(), so that the drag area gets the bar's new height and not the old one.
    m_dragAreaHeight = m_pTitlebar->height();
}

void CContainerSettingsFormWidget::showEvent(QShowEvent *event)
{
    m_scaleHelper.init(width(), height(), this);
    CBaseScaleDlg::showEvent(event);
    centerWindowOnScreen();
    // Cleared once and never set again: from here on onScreenChanged may show the form itself.
    m_bFirstShowOfContainer = false;
    if (m_pForm && !m_pForm->isVisible())
        m_pForm->setVisible(true);
    m_dragAreaHeight = m_pTitlebar->height();
}

} // namespace kx_app::views
