// The modal dialog closer with nested message boxes, the join dialog kept or
// rejected by the alerts-only flag, the share-source chooser, dialogs of other
// classes that end the walk, and a dialog that refuses to go.

#include <QDialog>
#include <QPointer>
#include <QTimer>
#include <QtTest>

#include "../engine/logcapture.h"
#include "engine/kxsdkmanager.h"
#include "models/callcontroller.h"
#include "meetingfortests.h"
#include "testsupport.h"
#include "views/common/alertdlg.h"
#include "views/common/modualdlgsmanager.h"
#include "views/share/selectsharecontent.h"

using kx_app::views::AlertDlg;
using kx_app::views::CModualDlgsManager;
using kx_app::views::CSelectShareContent;

// Dialogs that carry the class names of views built elsewhere (the join and
// profile dialogs): only the name in their meta-object matters to the closer.
#define VYM_NAMED_DIALOG(Cls, QualName)                                                        \
    class Cls : public QDialog                                                                 \
    {                                                                                          \
    public:                                                                                    \
        using QDialog::QDialog;                                                                \
        static const QMetaObject staticMetaObject;                                             \
        const QMetaObject *metaObject() const override { return &staticMetaObject; }          \
    };                                                                                         \
    struct Cls##Strings                                                                        \
    {                                                                                          \
        QByteArrayData data[1];                                                                \
        char text[sizeof(QualName)];                                                           \
    };                                                                                         \
    static const Cls##Strings Cls##_strings = {                                                \
        {Q_STATIC_BYTE_ARRAY_DATA_HEADER_INITIALIZER_WITH_OFFSET(                              \
            sizeof(QualName) - 1, qptrdiff(offsetof(Cls##Strings, text)))},                    \
        QualName};                                                                             \
    static const uint Cls##_data[] = {8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0};            \
    const QMetaObject Cls::staticMetaObject = {{QMetaObject::SuperData::link<QDialog::staticMetaObject>(), \
                                                Cls##_strings.data, Cls##_data, nullptr, nullptr, nullptr}};

// The hand-built meta-object reports the quoted string as the class name and names QDialog as its
// superclass, so className() gives the view's name while a cast to QDialog still works. The data
// table declares no signals, slots or properties.
VYM_NAMED_DIALOG(FakeJoinConfDlg, "kx_app::views::CJoinConfDlg")
VYM_NAMED_DIALOG(FakeMyInfoDlgBase, "kx_app::views::CMyInfoDlg")

// A profile dialog whose reject does nothing: it stays modal.
class StubbornInfoDlg : public FakeMyInfoDlgBase
{
public:
    // Counts the request and never calls the base class, so exec() keeps running and the dialog
    // stays modal. Only done() can end it. The class has no Q_OBJECT, so metaObject() is inherited
    // and the closer still sees kx_app::views::CMyInfoDlg.
    void reject() override { ++attempts; }
    int attempts = 0;
};

// exec() blocks until its dialog closes, so tests that use it queue a zero timer first and call
// the closer from inside the dialog's own event loop. Results go into locals that are checked
// after exec() returns, since a failed QVERIFY in a lambda would leave only the lambda.
class TstModualDlgs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void nothingOpen();
    void nestedBoxesInnerFirst();
    void joinDialogKeptByAlertsOnly();
    void shareChooserClosedOnlyWithAll();
    void otherClassEndsTheWalk();
    void modelessBoxStays();
    void dialogThatStaysModalEndsTheWalk();

private:
    vymtest::LogCapture *m_log = nullptr;
};

void TstModualDlgs::initTestCase()
{
    m_log = new vymtest::LogCapture;
    // Proves the hand-made meta-object before other tests rely on it: the class name must read
    // back exactly, and qobject_cast must still find the QDialog beneath.
    FakeJoinConfDlg probe;
    QCOMPARE(QString(probe.metaObject()->className()), QStringLiteral("kx_app::views::CJoinConfDlg"));
    QVERIFY(qobject_cast<QDialog *>(&probe));
}

void TstModualDlgs::nothingOpen()
{
    // Emptied first, because the count below is exact: with no modal widget the call still logs
    // one message.
    vymtest::LogCapture::clear();
    QVERIFY(!QApplication::activeModalWidget());
    CModualDlgsManager::closeAllModualDlgs(false);
    QCOMPARE(vymtest::LogCapture::messagesOf("closeAllModualDlgs").size(), 1);
}

void TstModualDlgs::nestedBoxesInnerFirst()
{
    QStringList order;
    QWidget *activeInInner = nullptr;
    auto *outer = new AlertDlg(nullptr, "Prompt", "Outer box", QDialogButtonBox::Ok);
    // The three-button form does not replace the box beneath it.
    auto *inner = new AlertDlg; // deletes itself when it closes
    // The guard turns null if the box has deleted itself, so the later delete frees it only when
    // it is still there.
    QPointer<AlertDlg> innerGuard(inner);
    inner->setContentText("Inner box");
    inner->setButton1Text("One");
    // Both handlers append to one list, so the list shows the order in which the boxes finished.
    connect(outer, &QDialog::finished, this, [&order] { order << "outer"; });
    connect(inner, &QDialog::finished, this, [&order] { order << "inner"; });
    // The opener fires inside the loop of outer->exec() and opens the inner box; the closer then
    // fires inside the loop of inner->exec(). At that moment both boxes are open, and a single
    // call has to close the two of them.
    QTimer closer;
    closer.setSingleShot(true);
    connect(&closer, &QTimer::timeout, this, [&] {
        activeInInner = QApplication::activeModalWidget();
        vymtest::saveScreenshot(inner, "modualdlgs_inner_box");
        CModualDlgsManager::closeAllModualDlgs(true);
    });
    QTimer opener;
    opener.setSingleShot(true);
    connect(&opener, &QTimer::timeout, this, [&] {
        // Must be started before exec(), which does not return until the inner box closes.
        closer.start(0);
        inner->exec();
    });
    opener.start(0);
    const int rc = outer->exec();
    // Compares addresses only, as the inner box may already be gone by now.
    QCOMPARE(activeInInner, static_cast<QWidget *>(inner));
    delete innerGuard.data();
    delete outer;
    QCOMPARE(rc, int(QDialog::Rejected));
    QCOMPARE(order, (QStringList{"inner", "outer"}));
    QVERIFY(!QApplication::activeModalWidget());
}

void TstModualDlgs::joinDialogKeptByAlertsOnly()
{
    FakeJoinConfDlg join;
    // Filled between the two calls: the first, with true, must leave the dialog visible and modal,
    // and the second, with false, must reject it. Without the second call exec() would not return.
    bool stayedOpen = false;
    QTimer::singleShot(0, this, [&] {
        CModualDlgsManager::closeAllModualDlgs(true);
        stayedOpen = join.isVisible() && QApplication::activeModalWidget() == &join;
        CModualDlgsManager::closeAllModualDlgs(false);
    });
    const int rc = join.exec();
    QVERIFY(stayedOpen);
    QCOMPARE(rc, int(QDialog::Rejected));
    QVERIFY(!join.isVisible());
}

void TstModualDlgs::shareChooserClosedOnlyWithAll()
{
    // The chooser is a modal tool window that deletes itself when closed.
    QPointer<CSelectShareContent> chooser = new CSelectShareContent(kx_app::models::CCallController::getInstance(),
                                                                   vymtest::meetingModel());
    // Modality is set before show(), so the chooser becomes the active modal widget without exec()
    // and the test can go on in a straight line.
    chooser->setWindowModality(Qt::ApplicationModal);
    chooser->show();
    QTRY_VERIFY(QApplication::activeModalWidget() == chooser);
    CModualDlgsManager::closeAllModualDlgs(true);
    QVERIFY(chooser && chooser->isVisible());
    CModualDlgsManager::closeAllModualDlgs(false);
    // Runs the event loop until the guard is null, so the deletion may come some time after the
    // closer has returned.
    QTRY_VERIFY(!chooser);
}

void TstModualDlgs::otherClassEndsTheWalk()
{
    // A box beneath a dialog of another class (the settings window, say)
    // stays open as well.
    auto *box = new AlertDlg(nullptr, "Prompt", "Beneath", QDialogButtonBox::Ok);
    // A plain QDialog, whose class name is simply QDialog, stands on top of the box.
    QDialog settings;
    bool bothOpen = false;
    // Two timers are needed to get both dialogs open: the first fires in the loop of box->exec()
    // and queues the second, which fires once settings.exec() is running above it.
    QTimer::singleShot(0, this, [&] {
        QTimer::singleShot(0, this, [&] {
            CModualDlgsManager::closeAllModualDlgs(false);
            bothOpen = settings.isVisible() && box->isVisible();
            // The closer has left both open, so the test ends them itself, top one first. The box
            // is rejected from a further timer, with the box as context, so the call is dropped if
            // the box is destroyed before it.
            settings.reject();
            QTimer::singleShot(0, box, &QDialog::reject);
        });
        settings.exec();
    });
    box->exec();
    delete box;
    QVERIFY(bothOpen);
}

void TstModualDlgs::modelessBoxStays()
{
    auto *box = new AlertDlg(nullptr, "Prompt", "Modeless", true, QDialogButtonBox::Ok);
    QPointer<AlertDlg> guard(box);
    // Makes the shown box the active modal widget although exec() never ran. The closer therefore
    // does meet it, and being modal is not enough to get this box closed.
    box->setWindowModality(Qt::ApplicationModal);
    box->show();
    QCOMPARE(QApplication::activeModalWidget(), box);
    CModualDlgsManager::closeAllModualDlgs(false);
    QVERIFY(guard && guard->isVisible());
    delete guard.data();
}

void TstModualDlgs::dialogThatStaysModalEndsTheWalk()
{
    StubbornInfoDlg info;
    // Starts at -1, so a timer that never ran cannot be mistaken for a closer that made no
    // attempt.
    int attempts = -1;
    bool warned = false;
    QTimer::singleShot(0, this, [&] {
        // Drops earlier messages, as exactly one warning is expected from the call below.
        vymtest::LogCapture::clear();
        CModualDlgsManager::closeAllModualDlgs(false); // returns instead of spinning
        attempts = info.attempts;
        warned = vymtest::LogCapture::count(QtWarningMsg, "stays modal") == 1;
        // done() does not go through the overridden reject(), so it ends exec() where the closer
        // could not.
        info.done(QDialog::Rejected);
    });
    info.exec();
    QCOMPARE(attempts, 1);
    QVERIFY(warned);
}

QTEST_MAIN(TstModualDlgs)
#include "tst_modualdlgs.moc"
