// Texts fit and sizes follow the scale in the in-call toolbar of the customer
// edition (SpecificToolbar4Qel), with its drawing button in both states and its
// drawing bar, in English and Chinese at scales 1, 1.2 and 1.5 (fitharness.h).

#include <QtTest>

#include "../incall/incallfixture.h"
#include "fitharness.h"
#include "meetingfortests.h"
#include "views/incall/annotation/layoutdrawingtoolbardlg.h"
#include "views/common/layouttoolbarbutton.h"
#include "views/incall/toolbar/layouttoolbardlg.h"

using fittest::WindowCase;
using kx_app::views::CLayoutToolbarDlg;
namespace enums = kx_app::models::enums;

namespace {

// Delivers a content notice by calling the slot by name. Toolbar and test share a thread, so the
// slot runs at once and its effect is there on return. The name and the argument type must match
// the slot's declaration, because the compiler does not check them.
void receiveContent(CLayoutToolbarDlg *bar)
{
    kx_app::models::structs::CContentStreamInfo info(0, 1, "Ann", 7);
    QMetaObject::invokeMethod(bar, "slotOnContentStreamStatusChanged",
                              Q_ARG(kx_app::models::structs::CContentStreamInfo, info));
}

// The first case checks the toolbar, the second the drawing bar that the toolbar opens.
std::vector<WindowCase> cases()
{
    std::vector<WindowCase> c;
    WindowCase bar{"toolbar_customer", [](double s) {
                       auto *w = new CLayoutToolbarDlg(incalltest::cc(), incalltest::lm(), vymtest::meetingModel());
                       // Scaled before the resize, which keeps the height that scaling gave and
                       // sets only the width: 1233 at scale 1, 1479 at 1.2 and 1849 at 1.5.
                       w->applyScale(s);
                       w->resize(int(1233 * s), w->height());
                       w->show();
                       receiveContent(w);
                       return static_cast<QWidget *>(w);
                   }};
    // "content" needs no action, as the opener has already delivered the content.
    bar.states = {{"content", {}},
                  {"drawing", [](QWidget *w) {
                       auto *b = static_cast<CLayoutToolbarDlg *>(w);
                       QTest::mouseClick(b->drawingButton(), Qt::LeftButton);
                   }}};
    c.push_back(bar);
    c.push_back({"drawing_bar", [](double s) {
                     auto *b = new CLayoutToolbarDlg(incalltest::cc(), incalltest::lm(), vymtest::meetingModel());
                     b->applyScale(s);
                     b->resize(int(1233 * s), b->height());
                     b->show();
                     receiveContent(b);
                     // The drawing bar is reached as a user would reach it: content arrives, then
                     // the button is clicked.
                     QTest::mouseClick(b->drawingButton(), Qt::LeftButton);
                     auto *draw = b->drawingToolbar();
                     if (draw)
                         draw->setProperty("fitOwner", QVariant::fromValue<QObject *>(b));
                     // The window under test is the drawing bar, but the toolbar owns the scene.
                     // Its pointer travels in the "fitOwner" property, and the closing function at
                     // the end of the case deletes the toolbar through it.
                     return static_cast<QWidget *>(draw);
                 },
                 {{"shown", {}}},
                 {},
                 [](QWidget *w) { delete w->property("fitOwner").value<QObject *>(); }});
    return c;
}

} // namespace

class TstFitToolbar : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Registers the two types at run time, which Qt needs to pass them through queued
        // connections.
        qRegisterMetaType<PW::ModelType>();
        qRegisterMetaType<PW::PLOYGONTYPE>();
        // The configuration comes first, then the SDK manager, then initialize(), so each step
        // finds the earlier one done.
        incalltest::initStores("[Config]\nRenderMode=sdk\nSpecificToolbar4Qel=TRUE\n");
        incalltest::lm()->initKXSdkManagerInstance();
        incalltest::lm()->initialize();
        vymtest::handChatWindowToInCall();
    }

    void fits_data() { fittest::addCaseRows(cases()); }
    void fits() { fittest::verifyCaseOfRow(cases()); }
};

QTEST_MAIN(TstFitToolbar)
#include "tst_fit_toolbar.moc"
