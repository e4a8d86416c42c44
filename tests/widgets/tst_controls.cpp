/*
 * Drives the custom controls through simulated clicks, synthetic hover events and direct slot
 * calls, then checks what a user or caller would notice: sizes, style sheets, texts, signals,
 * focus and visibility. Slots ending in _data supply rows, and Qt Test runs the slot of the same
 * name once for each row. Controls are built inside the test that uses them, so what can carry
 * over between tests is process-wide state: the spinner angle, the installed translator and the
 * language manager. Where a check depends on real focus or exposure, the window is shown and
 * waited for first, because window systems grant both asynchronously.
 */
#include "app/linguist.h"
#include "custom_controls/clearline.h"
#include "custom_controls/clickedlabel.h"
#include "custom_controls/clickedmenulabel.h"
#include "custom_controls/hovercheckbox.h"
#include "custom_controls/imageshowwidget.h"
#include "custom_controls/verificationcodelineedit.h"
#include "custom_controls/waitingbutton.h"
#include "views/common/alertdlg.h"
#include "views/common/celldrawing.h"
#include "tests/support/testsupport.h"

#include <QImage>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>
#include <QtTest>

using namespace kx_app::custom_controls;

// Lets a QVariant hold a Qt::MouseButton, which the value<Qt::MouseButton>() calls on recorded
// signal arguments need. The macro specialises a Qt template, so it has to stay at global scope,
// outside the unnamed namespace below.
Q_DECLARE_METATYPE(Qt::MouseButton)

namespace {

// A window holding one control plus a neighbour that can take the focus.
struct FocusHost
{
    // The layout makes both the control and the other field children of this window. Members are
    // destroyed in reverse order, so the other field goes first and detaches itself; declared the
    // other way round, the window would delete a child that is not on the heap. The control is
    // deleted by the window, so callers must pass one created with new.
    QWidget window;
    QLineEdit other;
    explicit FocusHost(QWidget *control)
    {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(control);
        layout->addWidget(&other);
        window.resize(300, 120);
        window.show();
        // Keyboard focus is given only inside the active window. This merely requests activation,
        // so tests still call qWaitForWindowActive before they rely on focus.
        QApplication::setActiveWindow(&window);
    }
};

// Renders the widget off screen and stops at the first pixel with a gray value below 100 on the 0
// to 255 scale; #313131, for example, has gray 49 and counts. Visible child widgets are rendered
// too, so a caller interested in the widget alone must hide them first. An empty image gives
// false.
bool paintsAnyDarkPixel(QWidget *w)
{
    const QImage img = w->grab().toImage();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (qGray(img.pixel(x, y)) < 100)
                return true;
    return false;
}

} // namespace

class TestControls : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before the other slots, so the type is registered by the time a
    // QSignalSpy has to record a mouse button argument.
    void initTestCase() { qRegisterMetaType<Qt::MouseButton>(); }
    void clearLineButtons_data();
    void clearLineButtons();
    void clearButtonEmptiesAndKeepsFocus();
    void showPasswordToggles();
    void clearLineStyleName();
    void clickedLabel();
    void menuLabelHover();
    void receiverDeletesClickedWidget_data();
    void receiverDeletesClickedWidget();
    void hoverCheckBox();
    void imageTile_data();
    void imageTile();
    void imageTileSelectAndDelete();
    void verificationCountdown();
    void verificationResetAndRestart();
    void waitingButtonIgnoresClicks();
    void spinnerSharesAngle();
    void nonPositiveScaleActsAsOne_data();
    void nonPositiveScaleActsAsOne();
    void chineseTexts();
};

void TestControls::clearLineButtons_data()
{
    // Values in the rows below are streamed in the order of these columns and must match their
    // types exactly, while QFETCH looks them up by column name.
    QTest::addColumn<bool>("password");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("focused");
    QTest::addColumn<bool>("clearShown");
    QTest::addColumn<bool>("eyeShown");
    // The clear button needs text and focus; the eye needs password mode as well. So "abc" with
    // focus shows just the clear button, "secret" in password mode with focus shows both, and
    // losing either text or focus hides both.
    QTest::newRow("empty, focused") << false << "" << true << false << false;
    QTest::newRow("text, focused") << false << "abc" << true << true << false;
    QTest::newRow("text, unfocused") << false << "abc" << false << false << false;
    QTest::newRow("password, text, focused") << true << "secret" << true << true << true;
    QTest::newRow("password, empty, focused") << true << "" << true << false << false;
    QTest::newRow("password, text, unfocused") << true << "secret" << false << false << false;
}

void TestControls::clearLineButtons()
{
    QFETCH(bool, password);
    QFETCH(QString, text);
    QFETCH(bool, focused);
    QFETCH(bool, clearShown);
    QFETCH(bool, eyeShown);
    auto *edit = new CClearLine;
    FocusHost host(edit);
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    if (password)
        edit->setPasswordMode();
    // The field is still empty here, so the button must be hidden even if activating the window
    // has already put the focus in the field.
    QVERIFY(!edit->clearButton()->isVisible());
    QWidget *target = focused ? static_cast<QWidget *>(edit) : &host.other;
    target->setFocus(Qt::TabFocusReason);
    // Focus has to settle before the text is set, so that the text change is what decides the
    // visibility. In the unfocused rows this checks that setting text from code does not bring up
    // buttons while another field has the focus.
    QTRY_VERIFY(target->hasFocus());
    edit->setText(text);
    QCOMPARE(edit->clearButton()->isVisible(), clearShown);
    QCOMPARE(edit->visibleButton()->isVisible(), eyeShown);
    // Holds in every row, so the context menu is suppressed for plain fields as well as for
    // password fields.
    QCOMPARE(edit->contextMenuPolicy(), Qt::PreventContextMenu);

    // Leaving the field for another one hides both.
    host.other.setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(host.other.hasFocus());
    QVERIFY(!edit->clearButton()->isVisible());
    QVERIFY(!edit->visibleButton()->isVisible());
}

void TestControls::clearButtonEmptiesAndKeepsFocus()
{
    auto *edit = new CClearLine;
    FocusHost host(edit);
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    edit->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    edit->setText(QStringLiteral("meeting"));
    QVERIFY(edit->clearButton()->isVisible());
    // A click may move the focus to the button, so the focus check below polls instead of
    // expecting it back at once.
    QTest::mouseClick(edit->clearButton(), Qt::LeftButton);
    QCOMPARE(edit->text(), QString());
    QTRY_VERIFY(edit->hasFocus());
    // The field has the focus again at this point, so it is the empty text, not a lost focus, that
    // hides the button.
    QVERIFY(!edit->clearButton()->isVisible());
}

void TestControls::showPasswordToggles()
{
    auto *edit = new CClearLine;
    FocusHost host(edit);
    QVERIFY(QTest::qWaitForWindowActive(&host.window));
    edit->setPasswordMode();
    // Sets the hidden starting state explicitly, so the toggle checks do not rely on
    // setPasswordMode choosing an echo mode. An unchecked eye goes with hidden text.
    edit->setEchoMode(QLineEdit::Password);
    QVERIFY(edit->visibleButton()->isCheckable());
    QVERIFY(!edit->visibleButton()->isChecked());
    edit->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(edit->hasFocus());
    // The eye is shown only for a focused field with text, so both must be in place before it can
    // be clicked.
    edit->setText(QStringLiteral("pw"));
    QTest::mouseClick(edit->visibleButton(), Qt::LeftButton);
    QCOMPARE(edit->echoMode(), QLineEdit::Normal);
    // Checked without polling: the toggle must leave the focus in the field by the time the click
    // returns, otherwise the eye would hide and the second click would have no visible target.
    QVERIFY(edit->hasFocus());
    QTest::mouseClick(edit->visibleButton(), Qt::LeftButton);
    QCOMPARE(edit->echoMode(), QLineEdit::Password);
    QVERIFY(edit->hasFocus());
}

void TestControls::clearLineStyleName()
{
    CClearLine edit;
    edit.setObjectName(QStringLiteral("m_pLeAccount"));
    // With false as second argument the caller's object name survives. With true the name is
    // replaced by "CClearLine", and a later call with false does not restore it, so code that
    // finds the field by its own name must not pass true.
    edit.setScale(1.0, false);
    QCOMPARE(edit.objectName(), QStringLiteral("m_pLeAccount"));
    edit.setScale(1.5, true);
    QCOMPARE(edit.objectName(), QStringLiteral("CClearLine"));
    edit.setScale(1.0, false); // the name is never set back
    QCOMPARE(edit.objectName(), QStringLiteral("CClearLine"));
    QCOMPARE(edit.clearButton()->size(), QSize(16, 16));
    QVERIFY(edit.styleSheet().contains(QStringLiteral("CClearLine")));
    edit.setScale(1.5, true);
    // Sizes follow the scale from a 16 pixel base: 16 * 1.5 = 24. The 21px font below is likewise
    // 14 * 1.5.
    QCOMPARE(edit.clearButton()->size(), QSize(24, 24));
    QCOMPARE(edit.visibleButton()->size(), QSize(24, 24));
    QVERIFY(edit.styleSheet().contains(QStringLiteral("font-size: 21px;")));
}

void TestControls::clickedLabel()
{
    CClickedLabel label;
    label.resize(80, 40);
    QSignalSpy spy(&label, &CClickedLabel::clicked);
    // The label reports right clicks as well as left ones and passes the button along, so
    // receivers have to filter for themselves.
    QTest::mouseClick(&label, Qt::RightButton);
    QTest::mouseClick(&label, Qt::LeftButton);
    QCOMPARE(spy.count(), 2);
    // The first index picks the emission, the second the argument within it.
    QCOMPARE(spy.at(0).at(0).value<Qt::MouseButton>(), Qt::RightButton);
    QCOMPARE(spy.at(1).at(0).value<Qt::MouseButton>(), Qt::LeftButton);

    // The short form of the signal connects too.
    int plain = 0;
    // The string form is looked up by exact signature at run time, so the meta-object must also
    // offer clicked() without arguments. The lambda below may simply take fewer parameters than
    // the signal.
    connect(&label, SIGNAL(clicked()), &label, SLOT(update()));
    connect(&label, &CClickedLabel::clicked, [&plain] { ++plain; });
    QTest::mouseClick(&label, Qt::LeftButton);
    QCOMPARE(plain, 1);

    label.initStatusBadge();
    QVERIFY(label.badge());
    // The label is never shown in this test, so isVisible() would be false whatever the badge
    // does. isVisibleTo asks whether the badge would appear if the label did.
    QVERIFY(!label.badge()->isVisibleTo(&label));
    QCOMPARE(label.badge()->size(), QSize(20, 20));
    // Setting a state also reveals the badge; initStatusBadge alone leaves it hidden. Both
    // outcomes keep it and swap the icon in its style sheet.
    label.setRegisterState(true);
    QVERIFY(label.badge()->isVisibleTo(&label));
    QVERIFY(label.badge()->styleSheet().contains(QStringLiteral("icon_register_success.svg")));
    label.setRegisterState(false);
    QVERIFY(label.badge()->styleSheet().contains(QStringLiteral("icon_register_failure.svg")));
}

void TestControls::menuLabelHover()
{
    CClickedMenuLabel row;
    row.setText(QStringLiteral("Settings"));
    row.setScale(1.5);
    QCOMPARE(row.arrowLabel()->size(), QSize(24, 24));
    // Compared as whole strings, so colour and scaled font size (14 * 1.5 = 21) must come out in
    // exactly this form, spacing included.
    QCOMPARE(row.textLabel()->styleSheet(), QStringLiteral("color: #313131; font-size: 21px;"));
    QCOMPARE(row.styleSheet(), QStringLiteral("background-color: #ffffff;"));
    QEvent enter(QEvent::Enter);
    // sendEvent delivers synchronously, so the new style can be compared right away and no real
    // cursor has to move. Hover changes the text colour and the background together but must keep
    // the scaled font size.
    QApplication::sendEvent(&row, &enter);
    QCOMPARE(row.textLabel()->styleSheet(), QStringLiteral("color: #4381ff; font-size: 21px;"));
    QCOMPARE(row.styleSheet(), QStringLiteral("background-color: #fffbe6;"));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&row, &leave);
    QCOMPARE(row.textLabel()->styleSheet(), QStringLiteral("color: #313131; font-size: 21px;"));
    QCOMPARE(row.styleSheet(), QStringLiteral("background-color: #ffffff;"));
    QSignalSpy spy(&row, &CClickedMenuLabel::signal_clicked);
    // Gives the unshown row a definite area; mouseClick without a position aims at the centre,
    // here around (100, 20).
    row.resize(200, 40);
    QTest::mouseClick(&row, Qt::LeftButton);
    QCOMPARE(spy.count(), 1);
}

void TestControls::receiverDeletesClickedWidget_data()
{
    QTest::addColumn<bool>("menuRow");
    QTest::newRow("CClickedLabel") << false;
    QTest::newRow("CClickedMenuLabel") << true;
}

// A link or menu row whose click closes and deletes the window holding it.
void TestControls::receiverDeletesClickedWidget()
{
    QFETCH(bool, menuRow);
    // The QPointer turns null when the window is destroyed, which is how the test sees that the
    // deletion really took place.
    QPointer<QWidget> window = new QWidget;
    QWidget *clickable = nullptr;
    int clicks = 0;
    // Runs inside the clicked widget's own mouse handler, as the connection is direct within one
    // thread. Deleting the window deletes that widget too, so the widget must not touch its
    // members once it has emitted the signal. The counter lives on the test's stack and therefore
    // survives.
    const auto closeWindow = [&window, &clicks] {
        ++clicks;
        delete window.data();
    };
    if (menuRow) {
        auto *row = new CClickedMenuLabel(window);
        connect(row, &CClickedMenuLabel::signal_clicked, this, closeWindow);
        clickable = row;
    } else {
        auto *label = new CClickedLabel(window);
        connect(label, &CClickedLabel::clicked, this, closeWindow);
        clickable = label;
    }
    clickable->resize(120, 30);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.data()));
    QTest::mouseClick(clickable, Qt::LeftButton);
    // From here on the clickable pointer dangles and must not be used. The count below confirms
    // that one click was reported exactly once.
    QVERIFY(window.isNull());
    QCOMPARE(clicks, 1);
}

void TestControls::hoverCheckBox()
{
    CHoverCheckBox box;
    // The two style strings do not exist until setScale builds them. It also applies the normal
    // one, and enter and leave then switch between the stored pair.
    QVERIFY(box.normalStyle().isEmpty());
    box.setScale(1.5);
    // Text and indicator scale from different bases: 12 * 1.5 = 18 for the font, 16 * 1.5 = 24 for
    // the box.
    QVERIFY(box.normalStyle().contains(QStringLiteral("font-size: 18px; color: #313131;")));
    QVERIFY(box.normalStyle().contains(QStringLiteral("width: 24px; height: 24px;")));
    QVERIFY(box.normalStyle().contains(QStringLiteral(":/resources/images/checkbox_unchecked.svg")));
    QVERIFY(box.normalStyle().contains(QStringLiteral(":/resources/images/checkbox_checked.svg")));
    QVERIFY(box.hoverStyle().contains(QStringLiteral("color: #4381ff;")));
    QCOMPARE(box.styleSheet(), box.normalStyle());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&box, &enter);
    QCOMPARE(box.styleSheet(), box.hoverStyle());
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&box, &leave);
    QCOMPARE(box.styleSheet(), box.normalStyle());
}

void TestControls::imageTile_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("sheetPart");
    QTest::addColumn<QString>("pictureBehind"); // the file the sheet shows under the text
    // A null name selects the "None" placeholder, drawn on plain gray with no file behind it,
    // hence the empty last column.
    QTest::newRow("none") << QString() << "None" << "rgba(145, 145, 145, 1)" << QString();
    const QString blur =
        QCoreApplication::applicationDirPath() + "/resources/images/virtual-bg/blur.jpg";
    // The path serves twice: as the part the style sheet must contain and as the file that must
    // load as an image. It is built from the program folder, so the picture has to be present
    // beside the test program.
    QTest::newRow("blur") << "blur" << "Blur" << blur << blur;
}

void TestControls::imageTile()
{
    QFETCH(QString, name);
    QFETCH(QString, text);
    QFETCH(QString, sheetPart);
    QFETCH(QString, pictureBehind);
    if (!pictureBehind.isEmpty()) // white text on nothing would be invisible
        QVERIFY2(!QImage(pictureBehind).isNull(), qPrintable(pictureBehind));
    CImageShowWidget tile(1.5);
    tile.setImage(name);
    // The tile hands back the name it was given, such as "blur", not the path it resolved that
    // name to.
    QCOMPARE(tile.getImage(), name);
    QCOMPARE(tile.imageLabel()->text(), text);
    QVERIFY(tile.imageLabel()->styleSheet().contains(sheetPart));
    QVERIFY(tile.imageLabel()->styleSheet().contains(QStringLiteral("font: 18px;")));
}

void TestControls::imageTileSelectAndDelete()
{
    // Own test folder: the program folder is shared by tests running in parallel.
    const QString file = QDir(vymtest::testRoot()).filePath("tile-test.png");
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(QColor(10, 200, 30));
    // The file must exist before setImage is called with its path, since the tile's pixmap is
    // checked straight after.
    QVERIFY(img.save(file));

    CImageShowWidget tile(1.0);
    tile.resize(80, 48);
    tile.show();
    QVERIFY(QTest::qWaitForWindowExposed(&tile));
    tile.setImage(file);
    QVERIFY(!tile.imageLabel()->pixmap(Qt::ReturnByValue).isNull());
    // A picture file is shown as a pixmap with no style sheet, unlike the "None" and "blur" tiles,
    // which are styled text. Scaled contents let the 40 x 30 picture fill a label of another size.
    QVERIFY(tile.imageLabel()->styleSheet().isEmpty());
    QVERIFY(tile.imageLabel()->hasScaledContents());

    QSignalSpy clicked(&tile, &CImageShowWidget::signalClicked);
    // Clicks go to the inner label, not the tile, so this also checks that the tile notices clicks
    // landing on its child. Only the left button counts, and it selects the tile without help from
    // a receiver.
    QTest::mouseClick(tile.imageLabel(), Qt::RightButton);
    QCOMPARE(clicked.count(), 0);
    QTest::mouseClick(tile.imageLabel(), Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    QVERIFY(tile.isSelected());
    tile.setSelected(false);
    QVERIFY(!tile.isSelected());

    // The delete button is created on demand, so callers must expect a null pointer until
    // setDeletable(true).
    QVERIFY(!tile.deleteButton());
    tile.setDeletable(true);
    QPushButton *del = tile.deleteButton();
    QVERIFY(del);
    QCOMPARE(del->size(), QSize(16, 16));
    // One pixel in from the top right corner: x = 80 - 16 - 1 = 63, y = 1. It stays hidden until
    // the tile is hovered.
    QCOMPARE(del->pos(), QPoint(80 - 16 - 1, 1));
    QVERIFY(!del->isVisible());
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(&tile, &enter);
    QVERIFY(del->isVisible());
    QVERIFY(tile.isHovered());
    QSignalSpy deleted(&tile, &CImageShowWidget::signalDeleteBtnClicked);
    QTest::mouseClick(del, Qt::LeftButton);
    QCOMPARE(deleted.count(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&tile, &leave);
    QVERIFY(!del->isVisible());

    tile.setScale(2.0);
    QCOMPARE(del->size(), QSize(32, 32));
    // Uses the tile's current width instead of 80, so the check holds even if setScale changes the
    // tile's size.
    QCOMPARE(del->pos(), QPoint(tile.width() - 32 - 1, 1));
    tile.resize(120, 60);
    // The tile is visible, so resize triggers its resize event at once and the button must already
    // have moved: 120 - 32 - 1 = 87.
    QCOMPARE(del->pos(), QPoint(120 - 32 - 1, 1));
    QFile::remove(file);
}

void TestControls::verificationCountdown()
{
    CVerificationCodeLineEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    QSignalSpy sent(&edit, &CVerificationCodeLineEdit::sigSendVerificationCode);
    QVERIFY(edit.sendCodeLabel()->isVisible());
    QCOMPARE(edit.sendCodeLabel()->text(), QStringLiteral("Send Code"));

    QTest::mouseClick(edit.sendCodeLabel(), Qt::LeftButton);
    QCOMPARE(sent.count(), 1);
    // One click both emits the request and starts the countdown, swapping the link for the tip so
    // that it cannot be clicked again meanwhile.
    QVERIFY(edit.isCounting());
    QVERIFY(!edit.sendCodeLabel()->isVisible());
    QVERIFY(edit.resendTipLabel()->isVisible());
    QCOMPARE(edit.resendTipLabel()->text(), QStringLiteral("Resend in 60s"));

    // The ticks are driven by hand: the countdown itself is what is under test.
    for (int i = 1; i < 60; ++i) {
        // Steps 1 to 59 give "59s" down to "1s", with the tip still visible at 1. The loop never
        // returns to the event loop, so the control's own timer cannot slip in an extra tick.
        edit.slotOnTimerResendCode();
        QCOMPARE(edit.resendTipLabel()->text(), QStringLiteral("Resend in %1s").arg(60 - i));
        QVERIFY(edit.resendTipLabel()->isVisible());
    }
    edit.slotOnTimerResendCode(); // the 60th tick
    QVERIFY(!edit.isCounting());
    QVERIFY(edit.sendCodeLabel()->isVisible());
    QVERIFY(!edit.resendTipLabel()->isVisible());
}

void TestControls::verificationResetAndRestart()
{
    CVerificationCodeLineEdit edit;
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.setText(QStringLiteral("1234"));
    edit.slotOnSendCode();
    for (int i = 0; i < 10; ++i)
        edit.slotOnTimerResendCode();
    // Ten ticks from 60 leave 50, a value that differs from 60, so the restart below is a visible
    // change.
    QCOMPARE(edit.countdown(), 50);
    edit.slotOnSendCode(); // a new send restarts at 60
    QCOMPARE(edit.countdown(), 60);
    QCOMPARE(edit.resendTipLabel()->text(), QStringLiteral("Resend in 60s"));

    // Has to undo everything while a countdown is still running: the typed text, the tip and the
    // hidden link.
    edit.reset();
    QCOMPARE(edit.text(), QString());
    QVERIFY(edit.sendCodeLabel()->isVisible());
    QVERIFY(!edit.resendTipLabel()->isVisible());

    edit.setScale(1.5);
    QCOMPARE(edit.clearButton()->size(), QSize(24, 24));
    // The link has a 120 pixel base width, so 120 * 1.5 = 180, and the inherited clear button
    // scales along with it.
    QCOMPARE(edit.sendCodeLabel()->width(), 180);
    QVERIFY(edit.sendCodeLabel()->styleSheet().contains(QStringLiteral("color: #4381ff; font-size: 21px;")));
    QVERIFY(edit.resendTipLabel()->styleSheet().contains(QStringLiteral("color: #919191;")));
}

void TestControls::waitingButtonIgnoresClicks()
{
    QWidget host;
    auto *layout = new QVBoxLayout(&host);
    auto *button = new CWaitingButton(&host);
    button->setText(QStringLiteral("Sign In"));
    button->setFixedSize(200, 40);
    layout->addWidget(button);
    host.show();
    QVERIFY(QTest::qWaitForWindowExposed(&host));
    QSignalSpy clicked(button, &QPushButton::clicked);
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    // Confirms that the text is dark enough to be detected; without this, finding no dark pixel
    // later would prove nothing.
    QVERIFY(paintsAnyDarkPixel(button)); // the text

    button->startWaiting();
    QVERIFY(button->waiting());
    QVERIFY(button->spinner()->isVisible());
    QVERIFY(button->spinner()->isTimerActive());
    // The click is swallowed while waiting, so the count stays at 1 and a form cannot be submitted
    // twice.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 1);
    button->spinner()->hide(); // look at the button alone: no text while waiting
    QVERIFY(!paintsAnyDarkPixel(button));
    // Shown again so that stopWaiting has a visible spinner to hide.
    button->spinner()->show();

    button->stopWaiting();
    QVERIFY(!button->spinner()->isVisible());
    QVERIFY(!button->spinner()->isTimerActive());
    QVERIFY(!button->spinner()->isAnimating());
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(clicked.count(), 2);
}

void TestControls::spinnerSharesAngle()
{
    CWaitingImg a, b;
    a.resize(24, 24);
    b.resize(24, 24);
    // The angle is static and an earlier test has already run a spinner in this process, so the
    // start is read instead of assumed to be 0.
    const int start = CWaitingImg::sharedAngle();
    a.grab(); // not animating yet: the angle stays
    QCOMPARE(CWaitingImg::sharedAngle(), start);
    // One timeout and one paint on each spinner together advance the shared angle by two steps,
    // one per spinner.
    a.slot_timeout();
    b.slot_timeout();
    a.grab();
    b.grab();
    const int after = CWaitingImg::sharedAngle();
    // Repeats the stepping rule twice: add 10, or return to 0 once above 360. From 0 this gives
    // 20; from 360 it gives 370 and then 0; from 370 it gives 0 and then 10.
    const int expected = [start] {
        int v = start;
        for (int i = 0; i < 2; ++i)
            v = v > 360 ? 0 : v + 10;
        return v;
    }();
    QCOMPARE(after, expected);
    // The sequence wraps after 370.
    for (int i = 0; i < 40; ++i)
        a.grab();
    // 370 is a legal value because 360 is still stepped up. The cycle therefore has 38 values, and
    // 40 paints are enough to pass through the wrap.
    QVERIFY(CWaitingImg::sharedAngle() >= 0 && CWaitingImg::sharedAngle() <= 370);
}

void TestControls::nonPositiveScaleActsAsOne_data()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("zero") << 0.0;
    QTest::newRow("negative") << -2.0;
}

void TestControls::nonPositiveScaleActsAsOne()
{
    QFETCH(double, scale);

    // The first control of a pair gets the bad scale and its twin gets 1.0, and the results are
    // compared with each other. No pixel values are repeated here, so a change of base sizes does
    // not break this test.
    CClearLine a, a1;
    a.setScale(scale, true);
    a1.setScale(1.0, true);
    QCOMPARE(a.clearButton()->size(), a1.clearButton()->size());
    QCOMPARE(a.styleSheet(), a1.styleSheet());

    CClickedMenuLabel m, m1;
    m.setScale(scale);
    m1.setScale(1.0);
    QCOMPARE(m.arrowLabel()->size(), m1.arrowLabel()->size());
    QCOMPARE(m.textLabel()->styleSheet(), m1.textLabel()->styleSheet());

    CHoverCheckBox c, c1;
    c.setScale(scale);
    c1.setScale(1.0);
    QCOMPARE(c.normalStyle(), c1.normalStyle());

    // The tile accepts a scale in its constructor and in setScale, so both ways in are tried. The
    // null image name gives it a placeholder sheet, which carries the scaled font size.
    CImageShowWidget t(scale), t1(1.0);
    t.setImage(QString());
    t1.setImage(QString());
    QCOMPARE(t.imageLabel()->styleSheet(), t1.imageLabel()->styleSheet());
    t.setScale(scale);
    t.setDeletable(true);
    t1.setDeletable(true);
    QCOMPARE(t.deleteButton()->size(), t1.deleteButton()->size());

    CVerificationCodeLineEdit v, v1;
    v.setScale(scale);
    v1.setScale(1.0);
    QCOMPARE(v.sendCodeLabel()->width(), v1.sendCodeLabel()->width());
    QCOMPARE(v.sendCodeLabel()->styleSheet(), v1.sendCodeLabel()->styleSheet());
}

void TestControls::chineseTexts()
{
    QTranslator zh;
    // An unset variable leaves a path starting at the root folder; if the load fails, the test
    // ends here.
    QVERIFY(zh.load(qEnvironmentVariable("VYM_BIN_DIR") + "/translations/lang_zh-CN.qm"));
    CVerificationCodeLineEdit edit;
    // Starts a countdown before the switch, so the tip already holds a number that must survive
    // translation.
    edit.slotOnSendCode();
    CImageShowWidget tile(1.0);
    QVERIFY(QCoreApplication::installTranslator(&zh));
    // Open controls follow a language switch on their own.
    QTRY_COMPARE(edit.sendCodeLabel()->text(), QString::fromUtf8("发送验证码"));
    QCOMPARE(edit.resendTipLabel()->text(), QString::fromUtf8("60秒后重新发送"));
    // This tile existed before the switch but gets its text only now, which checks that the
    // placeholder text is looked up when the image is set.
    tile.setImage(QStringLiteral("blur"));
    QCOMPARE(tile.imageLabel()->text(), QString::fromUtf8("背景虚化"));
    QCOMPARE(kx_app::views::cellLabelText(601, QStringLiteral("Alice")),
             QString::fromUtf8("Alice的屏幕共享"));
    // Built while the translator is installed, so the standard buttons must carry translated texts
    // from construction on.
    kx_app::views::AlertDlg box(nullptr, QStringLiteral("t"), QStringLiteral("x"),
                                QDialogButtonBox::Yes | QDialogButtonBox::Cancel);
    QCOMPARE(box.buttonBox()->button(QDialogButtonBox::Yes)->text(), QString::fromUtf8("是"));
    QCOMPARE(box.buttonBox()->button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("取消"));
    QCoreApplication::removeTranslator(&zh);
    // Without a translator the source texts return. The change arrives through the event loop,
    // hence the polling.
    QTRY_COMPARE(edit.sendCodeLabel()->text(), QStringLiteral("Send Code"));

    // The language manager's announcement alone retranslates too.
    edit.sendCodeLabel()->setText(QStringLiteral("stale"));
    emit kx_app::models::CLinguist::getInstance()->sigLanguageChanged();
    // No translator changes here and there is no polling, so the label must be rewritten directly
    // by the signal. The planted text shows that a refresh really happened.
    QCOMPARE(edit.sendCodeLabel()->text(), QStringLiteral("Send Code"));
}

// Supplies main() with a QApplication, which widgets require. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
