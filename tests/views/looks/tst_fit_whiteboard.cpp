// Texts fit and sizes follow the scale in the native whiteboard window with
// the sender's tool bar, and its top bar, in English and Chinese at scales 1,
// 1.2 and 1.5 (fitharness.h). The board itself draws through a recording
// engine link.

#include <QPointer>
#include <QtTest>

#include "../whiteboard/wbfixture.h"
#include "fitharness.h"
#include "meetingfortests.h"
#include "models/callcontroller.h"
#include "views/share/annotation/paintlistwidget.h"
#include "views/whiteboard/native/whiteboardinteractivewidget.h"
#include "views/whiteboard/whiteboardtopwidget.h"
#include "views/whiteboard/window/whiteboarddlg.h"

using namespace kx_app::views;
using fittest::WindowCase;

namespace {

struct ScaledBoard : WhiteBoardDlg
{
    ScaledBoard()
        : WhiteBoardDlg(kx_app::models::CCallController::getInstance(), vymtest::meetingModel())
    {
    }
    void force(double s)
    {
        m_scale = s;
        onScreenChanged();
    }
};

// The window whose parts a case checks; deleted with them.
QPointer<WhiteBoardDlg> g_dlg;

WhiteBoardDlg *openBoard(double s)
{
    auto *dlg = new ScaledBoard;
    dlg->createBoard(true);
    dlg->isSendWhiteBoard(true);
    dlg->show();
    (void)QTest::qWaitForWindowExposed(dlg, 20000);
    dlg->force(s);
    g_dlg = dlg;
    return dlg;
}

void closeBoard(QWidget *)
{
    delete g_dlg.data();
}

// One of the board's own windows, shown over the board at scale `s`.
WindowCase part(const char *name, const std::function<QWidget *(WhiteBoardDlg *)> &show)
{
    WindowCase c{name, [show](double s) {
                     WhiteBoardDlg *dlg = openBoard(s);
                     dlg->toolBar()->show();
                     return show(dlg);
                 }};
    c.close = closeBoard;
    return c;
}

std::vector<WindowCase> cases()
{
    std::vector<WindowCase> c;
    c.push_back({"whiteboard", [](double s) { return static_cast<QWidget *>(openBoard(s)); }});
    c.push_back(part("whiteboard_topbar", [](WhiteBoardDlg *d) { return static_cast<QWidget *>(d->topBar()); }));
    // The tool bar (with its pen picker) and the top bar's buttons take their
    // scale from their own screen (the test's screen, whatever the board's
    // forced scale): their fonts are left out here; the tool bar and the pen
    // picker at forced scales are checked on their own in tst_fit_panels.
    for (WindowCase &one : c)
        one.options.ownScreenScale = {"PaintListWidget", "PropertyWidget", "ColorWidget"};
    return c;
}

} // namespace

class TstFitWhiteboard : public QObject
{
    Q_OBJECT
    wbtest::RecordingLink m_link;

private slots:
    void initTestCase()
    {
        wbtest::initUserConfig();
        m_link.records.push_back(wbtest::record(8, QColor(0, 0, 255), 4, {{100, 100}, {300, 200}, {500, 120}}));
        WhiteBoardDlg::setBoardFactory([](bool) { return new WhiteBoardInteractiveWidget; });
        WhiteBoardDlg::setAlertHook([](QWidget *, const QString &, const QString &) {});
    }

    void fits_data() { fittest::addCaseRows(cases()); }
    void fits() { fittest::verifyCaseOfRow(cases()); }
};

QTEST_MAIN(TstFitWhiteboard)
#include "tst_fit_whiteboard.moc"
