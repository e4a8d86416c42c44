/*
 * Checks what the alert box answers, how it names and sizes its buttons and how it copes with
 * being deleted early. The static functions return only once the box is done, so an AlertWatcher
 * is set up before the call and operates the box from inside its event loop, mostly through
 * perform(); the returned button is compared afterwards. Boxes created directly are shown, clicked
 * and then checked through signal spies, and through a QPointer where they may delete themselves.
 */
#include "alerthelpers.h"
#include "tests/support/testsupport.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

using kx_app::views::AlertDlg;
using SB = QDialogButtonBox::StandardButton;

// Lets the button set be used as a test data column and fetched again.
Q_DECLARE_METATYPE(QDialogButtonBox::StandardButtons)

namespace {

// A box on a screen whose available area gives the wanted scale.
class ScaledAlert : public AlertDlg
{
public:
    ScaledAlert(const QRect &avail, const QString &title, const QString &text,
                QDialogButtonBox::StandardButtons buttons)
        : AlertDlg(nullptr, title, text, buttons, QDialogButtonBox::NoButton)
        , m_avail(avail)
    {
    }

protected:
    // While the base constructor runs, a virtual call doesn't reach this override, so the wanted
    // area counts only once the box is built. The test therefore reads the sizes after show().
    QRect availableScreenGeometry() const override { return m_avail; }

private:
    QRect m_avail;
};

enum class Action { ClickConfirm, ClickCancel, ClickClose, Escape };

// For the two button clicks the argument which decides what is pressed, and it must name a button
// the box has. The close button and Escape ignore it.
void perform(AlertDlg *dlg, Action action, SB which = QDialogButtonBox::NoButton)
{
    switch (action) {
    case Action::ClickConfirm:
    case Action::ClickCancel:
        QTest::mouseClick(dlg->buttonBox()->button(which), Qt::LeftButton);
        break;
    case Action::ClickClose:
        QTest::mouseClick(dlg->form()->m_closeBtn, Qt::LeftButton);
        break;
    case Action::Escape:
        QTest::keyClick(dlg, Qt::Key_Escape);
        break;
    }
}

} // namespace

// Has to stand outside the unnamed namespace, because the macro specialises a Qt template at
// global scope.
Q_DECLARE_METATYPE(Action)

class TestAlertDlg : public QObject
{
    Q_OBJECT
private slots:
    void showAlertResults_data();
    void showAlertResults();
    void buttonsAnswer_data();
    void buttonsAnswer();
    void confirmAndCancelNames_data();
    void confirmAndCancelNames();
    void customButtonTexts();
    void okTextAndCloseButton();
    void secondBoxReplacesFirst();
    void parentDeletedWhileBoxRuns();
    void modelessReportsOnlyConfirmation_data();
    void modelessReportsOnlyConfirmation();
    void defaultButtonOutsideBoxIsIgnored();
    void threeButtonForm();
    void ownerDeletesBoxFromItsSignal_data();
    void ownerDeletesBoxFromItsSignal();
    void formSizesFollowScale_data();
    void formSizesFollowScale();
};

void TestAlertDlg::showAlertResults_data()
{
    QTest::addColumn<Action>("action");
    QTest::addColumn<int>("expected");
    QTest::newRow("OK button") << Action::ClickConfirm << int(QDialogButtonBox::Ok);
    // The box has no Cancel button, yet closing it without an answer gives Cancel, so callers can
    // tell it from a confirmation.
    QTest::newRow("close button") << Action::ClickClose << int(QDialogButtonBox::Cancel);
    QTest::newRow("Escape") << Action::Escape << int(QDialogButtonBox::Cancel);
}

void TestAlertDlg::showAlertResults()
{
    QFETCH(Action, action);
    QFETCH(int, expected);
    QString shownTitle, shownText;
    // Title and text are copied while the box is open. The references to local variables hold
    // because showAlert() doesn't return before the box is done.
    AlertWatcher watcher([&](AlertDlg *dlg) {
        shownTitle = dlg->form()->m_title->text();
        shownText = dlg->form()->m_alertContent->text();
        perform(dlg, action, QDialogButtonBox::Ok);
    });
    const SB result = AlertDlg::showAlert(nullptr, QStringLiteral("Prompt"), QStringLiteral("Hello"));
    // Shows that the box really appeared and was operated, and that the result is not just an
    // early return.
    QVERIFY(watcher.fired());
    QCOMPARE(int(result), expected);
    QCOMPARE(shownTitle, QStringLiteral("Prompt"));
    QCOMPARE(shownText, QStringLiteral("Hello"));
}

void TestAlertDlg::buttonsAnswer_data()
{
    QTest::addColumn<QDialogButtonBox::StandardButtons>("buttons");
    QTest::addColumn<int>("click");
    QTest::addColumn<int>("expected");
    using B = QDialogButtonBox;
    // A clicked No is reported as No, while the close button of the same box gives Cancel. Callers
    // that treat both as a refusal have to test for both.
    QTest::newRow("Yes/No, No is No not Cancel")
        << B::StandardButtons(B::Yes | B::No) << int(B::No) << int(B::No);
    QTest::newRow("Yes/No, Yes") << B::StandardButtons(B::Yes | B::No) << int(B::Yes) << int(B::Yes);
    QTest::newRow("Ok/Cancel, Cancel") << B::StandardButtons(B::Ok | B::Cancel) << int(B::Cancel)
                                       << int(B::Cancel);
    QTest::newRow("Ok/Cancel, Ok") << B::StandardButtons(B::Ok | B::Cancel) << int(B::Ok) << int(B::Ok);
    QTest::newRow("Yes/No, close button") << B::StandardButtons(B::Yes | B::No) << -1
                                          << int(B::Cancel);
}

void TestAlertDlg::buttonsAnswer()
{
    QFETCH(QDialogButtonBox::StandardButtons, buttons);
    QFETCH(int, click);
    QFETCH(int, expected);
    AlertWatcher watcher([&](AlertDlg *dlg) {
        // The -1 of the last row stands for the close button, which has no StandardButton value in
        // the box.
        if (click < 0)
            perform(dlg, Action::ClickClose);
        else
            perform(dlg, Action::ClickConfirm, SB(click));
    });
    const SB result = AlertDlg::showAlertWithButtons(nullptr, QStringLiteral("Prompt"),
                                                     QStringLiteral("Leave?"), buttons,
                                                     QDialogButtonBox::NoButton);
    QCOMPARE(int(result), expected);
}

void TestAlertDlg::confirmAndCancelNames_data()
{
    QTest::addColumn<QDialogButtonBox::StandardButtons>("buttons");
    QTest::addColumn<int>("confirm");
    QTest::addColumn<QString>("confirmText");
    QTest::addColumn<int>("cancel");
    QTest::addColumn<QString>("cancelText");
    using B = QDialogButtonBox;
    QTest::newRow("Yes and Cancel") << B::StandardButtons(B::Yes | B::Cancel) << int(B::Yes)
                                    << "Yes" << int(B::Cancel) << "Cancel";
    QTest::newRow("Ok and No") << B::StandardButtons(B::Ok | B::No) << int(B::Ok) << "OK"
                               << int(B::No) << "No";
    // With both Ok and Yes present, Ok takes the confirming role and its object name.
    QTest::newRow("Ok beats Yes") << B::StandardButtons(B::Ok | B::Yes | B::No) << int(B::Ok)
                                  << "OK" << int(B::No) << "No";
}

void TestAlertDlg::confirmAndCancelNames()
{
    QFETCH(QDialogButtonBox::StandardButtons, buttons);
    QFETCH(int, confirm);
    QFETCH(QString, confirmText);
    QFETCH(int, cancel);
    QFETCH(QString, cancelText);
    // This box is never shown, so everything checked below has to be set up by the constructor.
    AlertDlg dlg(nullptr, QStringLiteral("t"), QStringLiteral("x"), buttons);
    QPushButton *c = dlg.buttonBox()->button(SB(confirm));
    QPushButton *n = dlg.buttonBox()->button(SB(cancel));
    QCOMPARE(c->objectName(), QStringLiteral("OkYesButton"));
    QCOMPARE(c->text(), confirmText);
    QCOMPARE(c->cursor().shape(), Qt::PointingHandCursor);
    QCOMPARE(n->objectName(), QStringLiteral("CancelNoButton"));
    QCOMPARE(n->text(), cancelText);
    for (QAbstractButton *b : dlg.buttonBox()->buttons())
        QCOMPARE(b->minimumSize(), QSize(104, 32));
    QCOMPARE(dlg.minimumSize(), QSize(290, 202));
    // Qt::FramelessWindowHint (0x800) and Qt::Dialog (0x3). The comparison is exact, so any
    // further window hint fails it.
    QCOMPARE(int(dlg.windowFlags()), 0x803);
    QCOMPARE(dlg.windowModality(), Qt::WindowModal);
    // isVisibleTo() tells what would be visible if the box were shown; isVisible() would be false
    // for every child here. The numbered buttons belong to the three-button form.
    QVERIFY(!dlg.form()->m_button1->isVisibleTo(&dlg));
    QVERIFY(dlg.form()->m_closeBtn->isVisibleTo(&dlg));
}

// Own texts change only the labels: the buttons are still found as Yes and No, and the call still
// returns Yes.
void TestAlertDlg::customButtonTexts()
{
    QString confirmText, cancelText;
    AlertWatcher watcher([&](AlertDlg *dlg) {
        confirmText = dlg->buttonBox()->button(QDialogButtonBox::Yes)->text();
        cancelText = dlg->buttonBox()->button(QDialogButtonBox::No)->text();
        perform(dlg, Action::ClickConfirm, QDialogButtonBox::Yes);
    });
    const SB result = AlertDlg::showAlertWithButtonTexts(
        nullptr, QStringLiteral("Prompt"), QStringLiteral("End the meeting?"),
        QStringLiteral("End"), QStringLiteral("Stay"), QDialogButtonBox::Yes | QDialogButtonBox::No,
        QDialogButtonBox::No);
    QCOMPARE(result, QDialogButtonBox::Yes);
    QCOMPARE(confirmText, QStringLiteral("End"));
    QCOMPARE(cancelText, QStringLiteral("Stay"));
}

void TestAlertDlg::okTextAndCloseButton()
{
    for (bool showClose : {false, true}) {
        // Starts as the opposite of the expected value, so the test fails if the watcher never
        // gets to set it.
        bool closeVisible = !showClose;
        QString okText;
        AlertWatcher watcher([&](AlertDlg *dlg) {
            closeVisible = dlg->form()->m_closeBtn->isVisible();
            okText = dlg->buttonBox()->button(QDialogButtonBox::Ok)->text();
            perform(dlg, Action::ClickConfirm, QDialogButtonBox::Ok);
        });
        const SB result = AlertDlg::showAlertWithOkText(nullptr, QStringLiteral("Prompt"),
                                                        QStringLiteral("Done"), showClose,
                                                        QStringLiteral("Got it"));
        QCOMPARE(result, QDialogButtonBox::Ok);
        QCOMPARE(closeVisible, showClose);
        QCOMPARE(okText, QStringLiteral("Got it"));
    }
}

// The second box is opened from inside the first one's event loop. That has to hide the first and
// end it with Cancel, even though its default button is Yes, and the second still gives its own
// answer.
void TestAlertDlg::secondBoxReplacesFirst()
{
    SB inner = QDialogButtonBox::NoButton;
    bool firstHiddenWhileSecondRuns = false;
    AlertWatcher first([&](AlertDlg *outerDlg) {
        // Guards against the first box being gone already; the test wants it still alive but
        // hidden while the second runs.
        QPointer<AlertDlg> outer(outerDlg);
        // Installed after the first box was shown, so it reacts to the second. The outer watcher
        // has fired already and stays quiet.
        AlertWatcher second([&](AlertDlg *dlg) {
            firstHiddenWhileSecondRuns = outer && !outer->isVisible();
            perform(dlg, Action::ClickConfirm, QDialogButtonBox::Ok);
        });
        inner = AlertDlg::showAlert(nullptr, QStringLiteral("Second"), QStringLiteral("b"));
    });
    const SB outerResult = AlertDlg::showAlertWithButtons(
        nullptr, QStringLiteral("First"), QStringLiteral("a"),
        QDialogButtonBox::Yes | QDialogButtonBox::No, QDialogButtonBox::Yes);
    QCOMPARE(inner, QDialogButtonBox::Ok);
    QCOMPARE(outerResult, QDialogButtonBox::Cancel);
    QVERIFY(firstHiddenWhileSecondRuns);
}

void TestAlertDlg::parentDeletedWhileBoxRuns()
{
    // Created with new because the watcher deletes it while showAlert() is still running. The call
    // must survive that and return Cancel.
    auto *parent = new QWidget;
    parent->resize(300, 200);
    parent->show();
    QVERIFY(QTest::qWaitForWindowExposed(parent));
    AlertWatcher watcher([parent](AlertDlg *) { delete parent; });
    const SB result = AlertDlg::showAlert(parent, QStringLiteral("Prompt"), QStringLiteral("x"));
    QCOMPARE(result, QDialogButtonBox::Cancel);
}

void TestAlertDlg::modelessReportsOnlyConfirmation_data()
{
    QTest::addColumn<QDialogButtonBox::StandardButtons>("buttons");
    QTest::addColumn<int>("click");
    QTest::addColumn<int>("okSignals");
    using B = QDialogButtonBox;
    // Ok and Yes both send sigClickOk. The other rows send only sigCloseWindow, which is expected
    // once in every row.
    QTest::newRow("Ok") << B::StandardButtons(B::Ok | B::Cancel) << int(B::Ok) << 1;
    QTest::newRow("Cancel") << B::StandardButtons(B::Ok | B::Cancel) << int(B::Cancel) << 0;
    QTest::newRow("Yes") << B::StandardButtons(B::Yes | B::No) << int(B::Yes) << 1;
    QTest::newRow("No") << B::StandardButtons(B::Yes | B::No) << int(B::No) << 0;
    QTest::newRow("close button") << B::StandardButtons(B::Yes | B::No) << -1 << 0;
}

void TestAlertDlg::modelessReportsOnlyConfirmation()
{
    QFETCH(QDialogButtonBox::StandardButtons, buttons);
    QFETCH(int, click);
    QFETCH(int, okSignals);
    // Created with new and watched by a QPointer, because this form deletes itself after closing.
    QPointer<AlertDlg> dlg = new AlertDlg(nullptr, QStringLiteral("Prompt"),
                                          QStringLiteral("Recording started"), true, buttons);
    QVERIFY(dlg->isModeless());
    QCOMPARE(dlg->windowModality(), Qt::NonModal);
    QSignalSpy ok(dlg.data(), &AlertDlg::sigClickOk);
    QSignalSpy closed(dlg.data(), &AlertDlg::sigCloseWindow);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.data()));
    if (click < 0)
        QTest::mouseClick(dlg->form()->m_closeBtn, Qt::LeftButton);
    else
        QTest::mouseClick(dlg->buttonBox()->button(SB(click)), Qt::LeftButton);
    // The signals arrive during the click, so no waiting is needed. The deletion comes later from
    // the event loop, hence the QTRY_VERIFY.
    QCOMPARE(ok.count(), okSignals);
    QCOMPARE(closed.count(), 1);
    QTRY_VERIFY(dlg.isNull());
}

void TestAlertDlg::defaultButtonOutsideBoxIsIgnored()
{
    // The requested default, Yes, is not among the buttons. The box must not make Ok the default
    // instead, or Enter would confirm something the caller didn't choose.
    AlertDlg a(nullptr, QStringLiteral("t"), QStringLiteral("x"), QDialogButtonBox::Ok,
               QDialogButtonBox::Yes);
    QVERIFY(!a.buttonBox()->button(QDialogButtonBox::Ok)->isDefault());
    AlertDlg b(nullptr, QStringLiteral("t"), QStringLiteral("x"),
               QDialogButtonBox::Ok | QDialogButtonBox::Cancel, QDialogButtonBox::Cancel);
    QVERIFY(b.buttonBox()->button(QDialogButtonBox::Cancel)->isDefault());
    QVERIFY(!b.buttonBox()->button(QDialogButtonBox::Ok)->isDefault());
}

void TestAlertDlg::threeButtonForm()
{
    // The constructor that takes only a parent builds the three-button form, which has no button
    // box and gets its texts afterwards.
    QPointer<AlertDlg> dlg = new AlertDlg(nullptr);
    // Qt adds the Window bit to a widget without a parent, so it is masked out; what remains is
    // the frameless hint alone.
    QCOMPARE(int(dlg->windowFlags() & ~Qt::Window), 0x800);
    QVERIFY(dlg->testAttribute(Qt::WA_DeleteOnClose));
    QVERIFY(!dlg->buttonBox());
    dlg->setContentText(QStringLiteral("Leave or end the meeting?"));
    dlg->setButton1Text(QStringLiteral("End Meeting"));
    dlg->setButton2Text(QStringLiteral("Leave Meeting"));
    QSignalSpy b1(dlg.data(), &AlertDlg::sigClickButton1);
    QSignalSpy b2(dlg.data(), &AlertDlg::sigClickButton2);
    QSignalSpy b3(dlg.data(), &AlertDlg::sigClickButton3);
    QSignalSpy closed(dlg.data(), &AlertDlg::sigCloseWindow);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.data()));
    QVERIFY(dlg->form()->m_button1->isVisible());
    QVERIFY(dlg->form()->m_button2->isVisible());
    // No text was set for button 3, so it stays hidden.
    QVERIFY(!dlg->form()->m_button3->isVisible());
    QCOMPARE(dlg->form()->m_alertContent->text(), QStringLiteral("Leave or end the meeting?"));
    QCOMPARE(dlg->dragAreaHeight(), dlg->form()->m_titleWidget->height());
    // Keeps the comparison above from passing with two zero heights.
    QVERIFY(dlg->dragAreaHeight() > 0);

    QTest::mouseClick(dlg->form()->m_button1, Qt::LeftButton);
    QTest::mouseClick(dlg->form()->m_button2, Qt::LeftButton);
    QCOMPARE(b1.count(), 1);
    QCOMPARE(b2.count(), 1);
    QCOMPARE(b3.count(), 0);
    QVERIFY(dlg->isVisible()); // its owner decides when it goes

    // In contrast to the blocking box, Escape must not close this form.
    QTest::keyClick(dlg.data(), Qt::Key_Escape);
    QVERIFY(dlg->isVisible());

    QTest::mouseClick(dlg->form()->m_closeBtn, Qt::LeftButton);
    QCOMPARE(closed.count(), 1);
    QTRY_VERIFY(dlg.isNull());
}

void TestAlertDlg::ownerDeletesBoxFromItsSignal_data()
{
    // 0 close button, 1 or 3 custom button, 4 close() by code (three-button form);
    // 5 Ok of the modeless form
    QTest::addColumn<int>("trigger");
    QTest::newRow("three buttons, close button") << 0;
    QTest::newRow("three buttons, button 1") << 1;
    QTest::newRow("three buttons, button 3") << 3;
    QTest::newRow("three buttons, closed by code") << 4;
    QTest::newRow("modeless, Ok") << 5;
}

// Like the hang-up confirmation: the owner deletes the box from the slot that
// hears its answer, while the box is still inside its own handler.
void TestAlertDlg::ownerDeletesBoxFromItsSignal()
{
    QFETCH(int, trigger);
    QPointer<AlertDlg> dlg;
    // Only trigger 5 needs the modeless form; the others use the three-button one. Button 2 gets
    // no text and isn't used here.
    if (trigger == 5) {
        dlg = new AlertDlg(nullptr, QStringLiteral("Prompt"), QStringLiteral("Go on?"), true,
                           QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    } else {
        dlg = new AlertDlg(nullptr);
        dlg->setButton1Text(QStringLiteral("Leave"));
        dlg->setButton3Text(QStringLiteral("Cancel"));
    }
    int answers = 0;
    // Deletes the box in the middle of its own signal, so the box must not touch its members after
    // emitting. The counter shows that the owner heard exactly one answer.
    const auto destroyBox = [&dlg, &answers] {
        ++answers;
        delete dlg.data();
    };
    connect(dlg.data(), &AlertDlg::sigClickButton1, this, destroyBox);
    connect(dlg.data(), &AlertDlg::sigClickButton3, this, destroyBox);
    connect(dlg.data(), &AlertDlg::sigClickOk, this, destroyBox);
    if (trigger != 5) // the modeless box's own close would be a second answer
        connect(dlg.data(), &AlertDlg::sigCloseWindow, this, destroyBox);
    dlg->show();
    QVERIFY(QTest::qWaitForWindowExposed(dlg.data()));

    switch (trigger) {
    case 0:
        QTest::mouseClick(dlg->form()->m_closeBtn, Qt::LeftButton);
        break;
    case 1:
        QTest::mouseClick(dlg->form()->m_button1, Qt::LeftButton);
        break;
    case 3:
        QTest::mouseClick(dlg->form()->m_button3, Qt::LeftButton);
        break;
    case 5:
        QTest::mouseClick(dlg->buttonBox()->button(QDialogButtonBox::Ok), Qt::LeftButton);
        break;
    // Trigger 4: no mouse event is involved, the box is closed by a direct call.
    default:
        dlg->close();
        break;
    }
    // Checked without waiting, since the slot has deleted the box before the click or close()
    // returns.
    QVERIFY(dlg.isNull());
    QCOMPARE(answers, 1);
    QCoreApplication::processEvents(); // nothing of the box is left to run
}

void TestAlertDlg::formSizesFollowScale_data()
{
    QTest::addColumn<QRect>("avail");
    QTest::addColumn<double>("scale");
    // The areas keep the same proportions, so width and height give the same factor: 2400 / 1600
    // and 1350 / 900 are both 1.5, 1920 / 1600 and 1080 / 900 both 1.2.
    QTest::newRow("1.0") << QRect(0, 0, 1600, 900) << 1.0;
    QTest::newRow("1.5") << QRect(0, 0, 2400, 1350) << 1.5;
    QTest::newRow("1.2") << QRect(0, 0, 1920, 1080) << 1.2;
}

void TestAlertDlg::formSizesFollowScale()
{
    QFETCH(QRect, avail);
    QFETCH(double, scale);
    // The constructor gets its area from the data row, so the result doesn't depend on the real
    // screen.
    ScaledAlert dlg(avail, QStringLiteral("Prompt"), QStringLiteral("Text"),
                    QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QCOMPARE(dlg.scale(), scale);
    // Scaled sizes are cut off, not rounded: at 1.2 the height 202 becomes 242.4 and then 242, and
    // a button width of 104 becomes 124.8 and then 124.
    QCOMPARE(dlg.size(), QSize(int(290 * scale), int(202 * scale)));
    QCOMPARE(dlg.buttonBox()->button(QDialogButtonBox::Ok)->size(),
             QSize(int(104 * scale), int(32 * scale)));
    QCOMPARE(dlg.form()->m_closeBtn->size(), QSize(int(28 * scale), int(28 * scale)));
    QCOMPARE(dlg.form()->m_titleWidget->height(), int(30 * scale));
    QCOMPARE(dlg.dragAreaHeight(), int(30 * scale));
    // The style sheet is reloaded at the window's scale.
    QVERIFY(dlg.styleSheet().contains(QStringLiteral("font-size: %1px;").arg(int(14 * scale))));
    dlg.reject();
}

QTEST_MAIN(TestAlertDlg)
#include "tst_alertdlg.moc"
