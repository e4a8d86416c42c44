// The customer edition of the in-call toolbar (SpecificToolbar4Qel): fewer
// buttons, and the drawing button with its annotation bar while content from
// another site is received.
#include <QSignalSpy>
#include <QtTest>

#include "incallfixture.h"
#include "meetingfortests.h"
#include "views/panels/overlay/numberbutton.h"
#include "views/share/annotation/layoutdrawingcolorbutton.h"
#include "views/incall/annotation/layoutdrawingtoolbardlg.h"
#include "views/common/layouttoolbarbutton.h"
#include "views/incall/toolbar/layouttoolbardlg.h"

using namespace incalltest;
using kx_app::views::CLayoutToolbarDlg;

// Builds a fresh toolbar in each test, feeds it host, content and call state by invoking its slots
// by name, and reads the outcome from button visibility, geometry and signal counts. The call and
// layout objects behind the toolbars are shared, and initTestCase prepares them once before the
// first test runs. One test fixes which buttons this edition offers, one runs a row per content
// status, and the last follows the annotation bar from the first click to the end of the call.
class TstInCallCustomer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void fewerButtons();
    void drawingFollowsReceivedContent_data();
    void drawingFollowsReceivedContent();
    void drawingBarAboveToolbarAndResetAtCallEnd();
};

void TstInCallCustomer::initTestCase()
{
    qRegisterMetaType<PW::ModelType>();
    qRegisterMetaType<PW::PLOYGONTYPE>();
    initStores("[Config]\nRenderMode=sdk\nSpecificToolbar4Qel=TRUE\n");
    lm()->initKXSdkManagerInstance();
    lm()->initialize();
    vymtest::handChatWindowToInCall();
}

void TstInCallCustomer::fewerButtons()
{
    CLayoutToolbarDlg bar(cc(), lm(), vymtest::meetingModel());
    bar.applyScale(1.0);
    // isVisible() is true only when the parents are shown too, so without this the hidden-button
    // checks below would pass whatever the edition did.
    bar.show();
    QVERIFY(!bar.moreButton()->isVisible());
    QVERIFY(!bar.inviteButton()->isVisible());
    QVERIFY(!bar.cameraButton()->isVisible());
    QVERIFY(!bar.shareButton()->isVisible());
    QVERIFY(!static_cast<QWidget *>(bar.manageButton())->isVisible());
    QVERIFY(!bar.drawingButton()->isVisible());
    QVERIFY(bar.micButton()->isVisible());
    QVERIFY(bar.layoutButton()->isVisible());
    QVERIFY(bar.volumeButton()->isVisible());
    QVERIFY(bar.hangupButton()->isVisible());
    bar.updateMoreModeVisibility(true);
    QVERIFY(!bar.moreButton()->isVisible());
    // Host information never shows the invite button here.
    kx::engine::KXHosterInfo host;
    host.isHoster = true;
    host.confId = "conf-1";
    lm()->m_userInfo.featureSupport.inviteInConference = true;
    // The host flag and the invite feature are both on, so neither being off explains a hidden
    // button. invokeMethod returns false when no slot matches the name and argument types, and
    // within one thread it runs the slot before returning.
    QVERIFY(QMetaObject::invokeMethod(&bar, "slotHosterInfo", Q_ARG(kx::engine::KXHosterInfo, host)));
    QVERIFY(!bar.inviteButton()->isVisible());
}

void TstInCallCustomer::drawingFollowsReceivedContent_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<bool>("shown");
    // Five rows, of which only status 1 expects the button; status 2, for example, expects it
    // hidden and unchecked.
    for (int s = 0; s <= 4; ++s)
        QTest::newRow(qPrintable(QString("content status %1").arg(s))) << s << (s == 1);
}

void TstInCallCustomer::drawingFollowsReceivedContent()
{
    QFETCH(int, status);
    QFETCH(bool, shown);
    CLayoutToolbarDlg bar(cc(), lm(), vymtest::meetingModel());
    bar.applyScale(1.0);
    bar.show();
    kx_app::models::structs::CContentStreamInfo info(0, 1, "Ann", 7);
    QVERIFY(QMetaObject::invokeMethod(&bar, "slotOnContentStreamStatusChanged",
                                      Q_ARG(kx_app::models::structs::CContentStreamInfo, info)));
    // Checked by hand so that the unchecked test at the end has something to undo.
    bar.drawingButton()->setChecked(true);
    info.status = status;
    QVERIFY(QMetaObject::invokeMethod(&bar, "slotOnContentStreamStatusChanged",
                                      Q_ARG(kx_app::models::structs::CContentStreamInfo, info)));
    QCOMPARE(bar.drawingButton()->isVisible(), shown);
    if (!shown)
        QVERIFY(!bar.drawingButton()->isChecked());
}

void TstInCallCustomer::drawingBarAboveToolbarAndResetAtCallEnd()
{
    CLayoutToolbarDlg bar(cc(), lm(), vymtest::meetingModel());
    bar.applyScale(1.0);
    // Fixed geometry for the placement check below: an annotation bar 433 px wide would start at
    // 200 + (1233 - 433) / 2 = 600.
    bar.resize(1233, 64);
    bar.move(200, 700);
    bar.show();
    kx_app::models::structs::CContentStreamInfo info(0, 1, "Ann", 7);
    QVERIFY(QMetaObject::invokeMethod(&bar, "slotOnContentStreamStatusChanged",
                                      Q_ARG(kx_app::models::structs::CContentStreamInfo, info)));
    // The spies start after the content slot has run, so they count only what the clicks cause.
    QSignalSpy enable(&bar, &CLayoutToolbarDlg::sigEnableContentDrawing);
    QSignalSpy pen(&bar, &CLayoutToolbarDlg::sigPenMode);
    QTest::mouseClick(bar.drawingButton(), Qt::LeftButton);
    QCOMPARE(enable.count(), 1);
    QCOMPARE(enable.at(0).at(0).toBool(), true);
    auto *draw = bar.drawingToolbar();
    QVERIFY(draw);
    QVERIFY(draw->isVisible());
    // Relayed reset on creation: black, 3.0.
    QCOMPARE(pen.count(), 1);
    QCOMPARE(draw->pos(), QPoint(bar.geometry().x() + (bar.width() - draw->width()) / 2,
                                 bar.geometry().y() + bar.drawingButton()->geometry().y() - draw->height() - 10));
    // Moves the colour off its reset value; otherwise the colour check after the call ends would
    // prove nothing.
    draw->button("m_red")->click();
    QCOMPARE(pen.count(), 2);
    QTest::mouseClick(bar.drawingButton(), Qt::LeftButton);
    QVERIFY(!draw->isVisible());
    QTest::mouseClick(bar.drawingButton(), Qt::LeftButton);
    // The same pointer shows that closing only hides the annotation bar and reopening reuses it.
    QCOMPARE(bar.drawingToolbar(), draw);
    QVERIFY(QMetaObject::invokeMethod(&bar, "slotOnCallStatusChanged",
                                      Q_ARG(kx_app::models::enums::CallStatus, enums::Ended)));
    QVERIFY(!draw->isVisible());
    QCOMPARE(draw->colorIndex(), 0);
    QVERIFY(!bar.drawingButton()->isVisible());
}

QTEST_MAIN(TstInCallCustomer)
#include "tst_incall_customer.moc"
