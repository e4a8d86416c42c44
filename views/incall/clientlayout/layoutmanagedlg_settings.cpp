// The settings window the client-drawn manager opens from its toolbar: it
// follows the site-name style into the renderers and gets its camera preview
// from the manager's frame routing instead of the coordinator.
#include <QCursor>
#include <QDebug>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>

#include "views/incall/clientlayout/clientlayoutservices.h"
#include "views/incall/clientlayout/layoutmanagedlg.h"
#include "views/video/layoutfloatingdisplaydlg.h"
#include "views/video/layoutselfrenderdlg.h"
#include "views/settings/containersettingsformwidget.h"

namespace kx_app::views {

using namespace clientlayout;

namespace {

// These numbers go straight to setCurrentPage and have to agree with the page numbering of the
// settings form.
constexpr int kVideoPage = 1;
constexpr int kAudioPage = 2;
constexpr int kBackgroundPage = 7;

// Adapter that lets the router deliver frames and images to the settings form. It keeps a plain
// pointer and does not own the form, so it has to be unregistered and deleted when the form
// closes; slotSettingWidgetClose does this.
class CSettingsPreviewSink : public IFrameSink
{
public:
    explicit CSettingsPreviewSink(CContainerSettingsFormWidget *w) : m_w(w) {}
    void onReceiveFrame(int key, kx::engine::KXFrame &frame) override { m_w->onReceiveFrame(key, frame); }
    void onReceiveImage(int key, const QImage &image) override { m_w->onReceiveImage(key, image); }

private:
    CContainerSettingsFormWidget *m_w;
};

// Called once for the main renderer and once for the strip's, so a style change shows in both at
// once. Qt drops the connections when either side is destroyed, so closing the form needs no
// disconnect.
void connectSiteNameStyle(CContainerSettingsFormWidget *form, CLayoutSelfRenderDlg *renderer)
{
    if (!renderer)
        return;
    using F = CContainerSettingsFormWidget;
    using R = CLayoutSelfRenderDlg;
    QObject::connect(form, &F::signalSiteNameModeChange, renderer, &R::slotUpdateSiteNameDisplayMode);
    QObject::connect(form, &F::signalSiteNameSizeChange, renderer, &R::slotUpdateSiteNameFontSize);
    // The form has two signals for the font size, and both lead to the same slot.
    QObject::connect(form, &F::signal_sitenamefontsize_changed, renderer, &R::slotUpdateSiteNameFontSize);
    QObject::connect(form, &F::signalSiteNamePositionChange, renderer, &R::slotUpdateSiteNamePosition);
    QObject::connect(form, &F::signalSiteNameColorChange, renderer, &R::slotUpdateSiteNameColor);
    QObject::connect(form, &F::signalSiteNameTransparentChange, renderer, &R::slotUpdateSiteNameTransparent);
}

} // namespace

// Null until the settings are first opened, and again from the moment the form's Close event is
// seen.
CContainerSettingsFormWidget *CLayoutManageDlg::settingForm() const { return m_pSettingForm; }

// Makes sure that one form exists. An existing one is reused, and centred only if it is visible; a
// hidden one is positioned by openSettingPage.
void CLayoutManageDlg::createSettingForm()
{
    if (m_pSettingForm) {
        qInfo() << "m_pSettingForm is not null";
        if (m_pSettingForm->isVisible()) {
            qInfo() << "m_pSettingForm is visible";
            m_pSettingForm->centerWindow();
        }
        return;
    }
    m_pSettingForm = new CContainerSettingsFormWidget(nullptr, m_pServices->callModel(), m_pServices->signInModel(),
                                                     m_pServices->settingsEngine());
    // Closing destroys the form, so each opening after a close builds a new one with new
    // connections and a new sink.
    m_pSettingForm->setAttribute(Qt::WA_DeleteOnClose);
    // Passing the form's own flags keeps it a separate window; a plain setParent would embed it in
    // the owner.
    m_pSettingForm->setParent(floatingOwner(), m_pSettingForm->windowFlags());
    // Needed for settingFormClosing, which learns of the close through the manager's event filter.
    m_pSettingForm->installEventFilter(this);
    connectSiteNameStyle(m_pSettingForm, m_pRenderWidget);
    connectSiteNameStyle(m_pSettingForm, m_pFloatingDlg->getRenderWidget());
    // The manager feeds the preview the local frames it routes.
    m_pSettingForm->disconnectDeliverFrame();
    // Null after a normal close, where delete does nothing. A sink is left here only if the form
    // went away without a Close event.
    delete m_pSettingsPreviewSink;
    m_pSettingsPreviewSink = new CSettingsPreviewSink(m_pSettingForm);
    setSettingsPreviewSink(m_pSettingsPreviewSink);
}

void CLayoutManageDlg::openSettingPage(int page)
{
    createSettingForm();
    if (!m_pSettingForm->isVisible()) {
        // A hidden form opens on the screen under the pointer. screenAt returns null for a point
        // outside all screens, hence the primary screen as second choice.
        QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        if (screen)
            m_pSettingForm->move(screen->geometry().topLeft());
    }
    m_pSettingForm->setCurrentPage(page);
    setSettingsPreviewOpen(true);
    m_pSettingForm->show();
    m_pSettingForm->activateWindow();
}

void CLayoutManageDlg::slotShowSetting(bool bIsAudioSetting)
{
    qInfo() << "bIsAudioSetting:" << bIsAudioSetting;
    openSettingPage(bIsAudioSetting ? kAudioPage : kVideoPage);
}

void CLayoutManageDlg::slotShowBackgroundSetting()
{
    qInfo() << "slotShowBackgroundSetting";
    openSettingPage(kBackgroundPage);
}

// Undoes what opening set up. The sink is taken out of the router before it is deleted, so the
// router never holds a dangling pointer. A second call does no harm, as the pointer is null by
// then.
void CLayoutManageDlg::slotSettingWidgetClose()
{
    qInfo() << "slotSettingWidgetClose";
    if (m_pCompanions)
        m_pCompanions->setShowPromptFlag(true);
    setSettingsPreviewOpen(false);
    setSettingsPreviewSink(nullptr);
    delete m_pSettingsPreviewSink;
    m_pSettingsPreviewSink = nullptr;
}

// Returning true keeps the event from the form's own handler. The event remains accepted, so Qt
// still hides the form and, through WA_DeleteOnClose, deletes it.
bool CLayoutManageDlg::settingFormClosing(QObject *watched, QEvent *event)
{
    if (!m_pSettingForm || watched != m_pSettingForm || event->type() != QEvent::Close)
        return false;
    qInfo() << "m_pSettingForm is closed";
    // Only the reference is cleared; Qt deletes the form itself. From here on createSettingForm
    // builds a new one, even before that deletion has happened.
    m_pSettingForm = nullptr;
    slotSettingWidgetClose();
    return true;
}

} // namespace kx_app::views
