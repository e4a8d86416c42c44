// Renders every control and the message box at scale 1 and 1.5 into PNG files
// (the screenshot folder of the build) so that their look can be reviewed.
#include "alerthelpers.h"
#include "tests/support/testsupport.h"

#include "custom_controls/clearline.h"
#include "custom_controls/clickedlabel.h"
#include "custom_controls/clickedmenulabel.h"
#include "custom_controls/homemenulist.h"
#include "custom_controls/hovercheckbox.h"
#include "custom_controls/imageshowwidget.h"
#include "custom_controls/verificationcodelineedit.h"
#include "custom_controls/waitingbutton.h"
#include "views/common/alertdlg.h"
#include "views/common/celldrawing.h"
#include "views/common/clickedtitlebuttonlabel.h"
#include "views/common/comboboxignorescroll.h"
#include "views/common/sinanimationwidget.h"
#include "views/common/waitingdlg.h"
#include "views/common/watermarkdlg.h"

#include <QFormLayout>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QtTest>

using namespace kx_app::custom_controls;
using namespace kx_app::views;

namespace {

// The dialogs are not told the scale; they get this rectangle in place of the real monitor and
// work out their own size from it, so the pictures do not depend on the machine that runs the
// test.
QRect screenFor(double scale)
{
    // 1600 x 900 gives 1.0 and 2400 x 1350 gives 1.5 (16:9 follows the width).
    return QRect(0, 0, int(1600 * scale), int(900 * scale));
}

// An AlertDlg that sees a made-up screen. The two constructors mirror the two ways the base is
// built: with title, text and standard buttons, or bare, with the content filled in by setters
// before show().
class GalleryAlert : public AlertDlg
{
public:
    GalleryAlert(double scale, const QString &title, const QString &text,
                 QDialogButtonBox::StandardButtons buttons)
        : AlertDlg(nullptr, title, text, buttons, QDialogButtonBox::NoButton)
        , m_avail(screenFor(scale))
    {
    }
    explicit GalleryAlert(double scale)
        : AlertDlg(nullptr)
        , m_avail(screenFor(scale))
    {
    }

protected:
    // The override takes effect only after the base part is constructed: a call made inside the
    // AlertDlg constructor would still reach the base version, and m_avail would not be
    // initialised yet.
    QRect availableScreenGeometry() const override { return m_avail; }

private:
    // Set once in the constructor, so one dialog object serves one scale.
    QRect m_avail;
};

// The same screen substitution for the waiting dialog, whose base needs no arguments.
class GalleryWaiting : public CWaitingDlg
{
public:
    explicit GalleryWaiting(double scale) : m_avail(screenFor(scale)) {}

protected:
    QRect availableScreenGeometry() const override { return m_avail; }

private:
    QRect m_avail;
};

QString suffix(double scale)
{
    // The exact comparison works because the value is the literal 1.0 from scales(), passed on
    // unchanged. Whatever is not 1.0 is named scale-1.5, so a third row in scales() needs its own
    // branch here or its pictures would take the file names of the 1.5 run.
    return scale == 1.0 ? QStringLiteral("scale-1") : QStringLiteral("scale-1.5");
}

// A canvas with three video cells decorated by the drawing helpers.
class CellCanvas : public QWidget
{
public:
    // Read by paintEvent, so it has to be set before the canvas is shown.
    double scale = 1.0;
    // The cells start at (0, 0), so (-1, -1) lies outside them and the labels are drawn with no
    // cell under the pointer.
    QPoint cursor{-1, -1};

protected:
    // The order of the steps is the stacking order: cell backgrounds first, then the border, the
    // name labels and last the watermark, which must lie over everything else.
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(40, 44, 52));
        // Integer halves: a 640 x 360 canvas gives cells of 320 x 180, and 960 x 540 gives 480 x
        // 270.
        const int w = width() / 2, h = height() / 2;
        // QMap iterates by ascending key, so the cells come as 12, 13, 600, 601 whatever the order
        // of the inserts below. The entries cover both values of the flag, a name too long for a
        // small label and an empty name.
        QMap<int, CCellLabelInfo> cells;
        cells.insert(600, {QStringLiteral("Me (muted)"), true, QRectF(0, 0, w, h)});
        cells.insert(601, {QStringLiteral("Alice"), false, QRectF(w, 0, w, h)});
        cells.insert(12, {QStringLiteral("Conference room with a very long name"), false,
                          QRectF(0, h, w, h)});
        cells.insert(13, {QString(), true, QRectF(w, h, w, h)});
        // Shrinking each cell by 2 pixels per side leaves a dark gap of 4 pixels between
        // neighbours. This inset is not scaled, so the gap has the same width in both pictures.
        for (auto it = cells.cbegin(); it != cells.cend(); ++it) {
            p.fillRect(it->rect.adjusted(2, 2, -2, -2), QColor(70, 76, 90));
        }
        // operator[] on a non-const map inserts a default entry when the key is absent, so 601
        // must match a key inserted above; otherwise the border would get an empty rectangle. The
        // width is 4 pixels at scale 1 and 6 at 1.5.
        drawCellBorder(&p, cells[601].rect, QColor(QStringLiteral("#4381ff")), int(4 * scale));
        QFont font(QStringLiteral("Noto Sans CJK SC"));
        // A pixel size rather than a point size keeps the text independent of the screen's DPI: 14
        // at scale 1, 21 at 1.5.
        font.setPixelSize(int(14 * scale));
        drawCellNameLabel(&p, cells, cursor, Qt::white, QColor(0, 0, 0, 140), font, false, 3,
                          int(4 * scale), int(6 * scale), int(6 * scale), int(4 * scale), scale);
        drawWatermark(&p, QStringLiteral("alice 8899"), width(), height(), scale * 0.4);
    }
};

} // namespace

// Qt Test calls a test slot once per row of the slot named after it with _data, so the five tests
// here run at both scales. scales() stays out of the slots section, where it would be run as a
// test of its own.
class TestGallery : public QObject
{
    Q_OBJECT
private slots:
    void alerts_data();
    void alerts();
    void controls_data();
    void controls();
    void homeMenu_data();
    void homeMenu();
    void cells_data();
    void cells();
    void overlays_data();
    void overlays();

private:
    static void scales();
    // Saves the widget and reads the file back to prove that it holds a picture of the expected
    // size. A failing QVERIFY returns from this helper only: the failure is recorded, but the
    // calling test goes on with its next statement.
    void save(QWidget *w, const QString &name)
    {
        const QString path = vymtest::saveScreenshot(w, name);
        QVERIFY2(!path.isEmpty(), qPrintable(name));
        // The file is in device pixels, the widget size in logical ones. A 435 x 303 dialog must
        // give a 435 x 303 file at ratio 1 and 870 x 606 at ratio 2. A file that cannot be read
        // loads as a null image of size 0 x 0 and fails here.
        QVERIFY(QImage(path).size() == w->size() * w->devicePixelRatioF());
    }
};

// Shared by the _data slots. The column has to exist before the first row is added, and its name
// must match the one in QFETCH.
void TestGallery::scales()
{
    QTest::addColumn<double>("scale");
    QTest::newRow("1") << 1.0;
    QTest::newRow("1.5") << 1.5;
}

void TestGallery::alerts_data() { scales(); }
// Shows three kinds of box one after another, each in its own block so that it is dismissed before
// the next one appears.
void TestGallery::alerts()
{
    QFETCH(double, scale);
    {
        GalleryAlert dlg(scale, QStringLiteral("Prompt"),
                         QStringLiteral("The meeting number does not exist. Please check it and try again."),
                         QDialogButtonBox::Ok);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // Checks that the scale was really taken from the substituted screen: 290 x 202 at scale
        // 1, 435 x 303 at 1.5.
        QCOMPARE(dlg.size(), QSize(int(290 * scale), int(202 * scale)));
        save(&dlg, "alert-ok-" + suffix(scale));
        dlg.reject();
    }
    {
        GalleryAlert dlg(scale, QStringLiteral("Prompt"), QStringLiteral("Leave the meeting?"),
                         QDialogButtonBox::Yes | QDialogButtonBox::Cancel);
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        save(&dlg, "alert-yes-cancel-" + suffix(scale));
        dlg.reject();
    }
    {
        auto *dlg = new GalleryAlert(scale);
        // The bare constructor sets no text or buttons, so the content is filled in before show().
        dlg->setContentText(QStringLiteral("You are the host. End the meeting for everyone, or leave it?"));
        dlg->setButton1Text(QStringLiteral("End Meeting"));
        dlg->setButton2Text(QStringLiteral("Leave Meeting"));
        dlg->setButton3Text(QStringLiteral("Cancel"));
        dlg->show();
        QVERIFY(QTest::qWaitForWindowExposed(dlg));
        save(dlg, "alert-three-buttons-" + suffix(scale));
        dlg->close();
    }
}

void TestGallery::controls_data() { scales(); }
// Builds one form page with a row per control, then shows and activates it, brings the time- and
// focus-dependent controls into their state, and takes the picture last. The combo box popup is a
// window of its own and gets a second picture.
void TestGallery::controls()
{
    QFETCH(double, scale);
    QWidget page;
    page.setObjectName(QStringLiteral("gallery"));
    // The #gallery selector limits the white background to the page; a rule without it would be
    // inherited by the child controls and change their look.
    page.setStyleSheet(QStringLiteral("#gallery{background: #ffffff;}"));
    page.setAttribute(Qt::WA_StyledBackground, true);
    auto *form = new QFormLayout(&page);
    form->setContentsMargins(int(20 * scale), int(20 * scale), int(20 * scale), int(20 * scale));
    form->setVerticalSpacing(int(14 * scale));

    auto *account = new CClearLine(&page);
    account->setPlaceholderText(QStringLiteral("Account"));
    account->setText(QStringLiteral("alice@example.com"));
    account->setFixedSize(int(300 * scale), int(36 * scale));
    account->setScale(scale, true);
    form->addRow(QStringLiteral("CClearLine"), account);

    // This field gets the keyboard focus after the page is shown, which is when the test waits for
    // its clear button.
    auto *password = new CClearLine(&page);
    password->setPasswordMode();
    password->setEchoMode(QLineEdit::Password);
    password->setText(QStringLiteral("secret"));
    password->setFixedSize(int(300 * scale), int(36 * scale));
    password->setScale(scale, true);
    form->addRow(QStringLiteral("password (focused)"), password);

    auto *code = new CVerificationCodeLineEdit(&page);
    code->setPlaceholderText(QStringLiteral("Verification code"));
    code->setFixedSize(int(300 * scale), int(36 * scale));
    code->setScale(scale);
    code->setStyleSheet(QStringLiteral("QLineEdit{border: 1px solid #d9d9d9; padding-left: %1px; font-size: %2px;}")
                            .arg(int(8 * scale)).arg(int(14 * scale)));
    form->addRow(QStringLiteral("CVerificationCodeLineEdit"), code);

    auto *counting = new CVerificationCodeLineEdit(&page);
    counting->setFixedSize(int(300 * scale), int(36 * scale));
    counting->setScale(scale);
    counting->setStyleSheet(code->styleSheet());
    // Both slots are called by hand, the sending first and then one timer step, so the countdown
    // shows without waiting for a real tick.
    counting->slotOnSendCode();
    counting->slotOnTimerResendCode();
    form->addRow(QStringLiteral("... counting down"), counting);

    auto *badge = new CClickedLabel(&page);
    badge->setFixedSize(int(60 * scale), int(60 * scale));
    badge->setObjectName(QStringLiteral("avatar"));
    // The radius is half the side, 30 of 60 or 45 of 90 pixels, which turns the square label into
    // a circle.
    badge->setStyleSheet(QStringLiteral("#avatar{background: #4381ff; border-radius: %1px;}").arg(int(30 * scale)));
    badge->initStatusBadge();
    badge->setRegisterState(true);
    auto *badge2 = new CClickedLabel(&page);
    badge2->setFixedSize(int(60 * scale), int(60 * scale));
    // The same object name as the first badge, because the style sheet copied from it below
    // selects by #avatar. The two labels differ in their register state, so both badges appear
    // side by side.
    badge2->setObjectName(QStringLiteral("avatar"));
    badge2->setStyleSheet(badge->styleSheet());
    badge2->initStatusBadge();
    badge2->setRegisterState(false);
    auto *badges = new QWidget(&page);
    auto *badgeRow = new QHBoxLayout(badges);
    badgeRow->setContentsMargins(0, 0, 0, 0);
    badgeRow->addWidget(badge);
    badgeRow->addWidget(badge2);
    badgeRow->addStretch();
    form->addRow(QStringLiteral("CClickedLabel badges"), badges);

    auto *menu = new CClickedMenuLabel(&page);
    menu->setText(QStringLiteral("Network detection"));
    menu->setFixedSize(int(300 * scale), int(40 * scale));
    menu->setScale(scale);
    form->addRow(QStringLiteral("CClickedMenuLabel"), menu);
    auto *menuHover = new CClickedMenuLabel(&page);
    menuHover->setText(QStringLiteral("Network detection (hover)"));
    menuHover->setFixedSize(int(300 * scale), int(40 * scale));
    menuHover->setScale(scale);
    // Hover is simulated by an Enter event, so the real mouse position does not matter. sendEvent
    // delivers at once and does not take ownership, which is why this one stack object can be
    // reused for several controls below.
    QEvent enter(QEvent::Enter);
    QApplication::sendEvent(menuHover, &enter);
    form->addRow(QStringLiteral("... hovered"), menuHover);

    auto *check = new CHoverCheckBox(&page);
    check->setText(QStringLiteral("Remember password"));
    check->setScale(scale);
    auto *checked = new CHoverCheckBox(&page);
    checked->setText(QStringLiteral("Sign in automatically (hover)"));
    checked->setChecked(true);
    checked->setScale(scale);
    QApplication::sendEvent(checked, &enter);
    auto *checks = new QWidget(&page);
    auto *checkRow = new QHBoxLayout(checks);
    checkRow->setContentsMargins(0, 0, 0, 0);
    checkRow->addWidget(check);
    checkRow->addWidget(checked);
    form->addRow(QStringLiteral("CHoverCheckBox"), checks);

    auto *tiles = new QWidget(&page);
    auto *tileRow = new QHBoxLayout(tiles);
    tileRow->setContentsMargins(0, 0, 0, 0);
    QImage picture(160, 96, QImage::Format_RGB32);
    {
        // The block ends the painter before the image is saved.
        QPainter p(&picture);
        QLinearGradient g(0, 0, 160, 96);
        g.setColorAt(0, QColor(QStringLiteral("#4381ff")));
        g.setColorAt(1, QColor(QStringLiteral("#21c15c")));
        p.fillRect(picture.rect(), g);
    }
    const QString pictureFile = vymtest::testRoot() + "/tile.png";
    picture.save(pictureFile);
    // Covers three kinds of image name: an empty one, the word blur and the path of a real file.
    // The file tile alone is also made deletable, selected and hovered.
    for (const QString &name : {QString(), QStringLiteral("blur"), pictureFile}) {
        auto *tile = new CImageShowWidget(scale, tiles);
        // 80 x 48 has the same 5:3 shape as the 160 x 96 source picture, so the gradient fits
        // without distortion at both scales.
        tile->setFixedSize(int(80 * scale), int(48 * scale));
        tile->setImage(name);
        tileRow->addWidget(tile);
        if (name == pictureFile) {
            tile->setDeletable(true);
            tile->setSelected(true);
            QApplication::sendEvent(tile, &enter);
        }
    }
    tileRow->addStretch();
    form->addRow(QStringLiteral("CImageShowWidget"), tiles);

    auto *buttons = new QWidget(&page);
    auto *buttonRow = new QHBoxLayout(buttons);
    buttonRow->setContentsMargins(0, 0, 0, 0);
    const QString buttonStyle =
        QStringLiteral("QPushButton{color: #ffffff; background: #4381ff; border: none; border-radius: %1px; font-size: %2px;}")
            .arg(int(2 * scale)).arg(int(14 * scale));
    auto *signIn = new CWaitingButton(buttons);
    signIn->setText(QStringLiteral("Sign In"));
    signIn->setFixedSize(int(140 * scale), int(36 * scale));
    signIn->setStyleSheet(buttonStyle);
    // Identical to signIn up to the startWaiting() call after the page is shown, so the two can be
    // compared in one row.
    auto *waiting = new CWaitingButton(buttons);
    waiting->setText(QStringLiteral("Sign In"));
    waiting->setFixedSize(int(140 * scale), int(36 * scale));
    waiting->setStyleSheet(buttonStyle);
    buttonRow->addWidget(signIn);
    buttonRow->addWidget(waiting);
    buttonRow->addStretch();
    form->addRow(QStringLiteral("CWaitingButton"), buttons);

    auto *title = new CClickedTitlebuttonLabel(&page);
    title->setTitleType(0);
    title->setScale(scale);
    auto *titleHover = new CClickedTitlebuttonLabel(&page);
    titleHover->setTitleType(1);
    titleHover->setScale(scale);
    // The event goes to the inner label, not to the outer control: sendEvent reaches just the
    // object it is given, and Enter is not passed on between parent and child.
    QApplication::sendEvent(titleHover->titleLabel(), &enter);
    auto *titles = new QWidget(&page);
    auto *titleRow = new QHBoxLayout(titles);
    titleRow->setContentsMargins(0, 0, 0, 0);
    titleRow->addWidget(title);
    titleRow->addSpacing(int(24 * scale));
    titleRow->addWidget(titleHover);
    titleRow->addStretch();
    form->addRow(QStringLiteral("CClickedTitlebuttonLabel"), titles);

    auto *combo = new CComboBoxIgnoreScroll(&page);
    combo->initListView();
    combo->setFixedWidth(int(300 * scale));
    for (const char *cam : {"Integrated Camera", "USB Video Device", "Virtual Camera"})
        combo->addItem(QString::fromLatin1(cam));
    combo->setScale(scale);
    // Set after the items exist. The popup checks at the end rely on row 1 being current.
    combo->setCurrentRow(1);
    form->addRow(QStringLiteral("CComboBoxIgnoreScroll"), combo);

    auto *waves = new SinAnimationWidget(&page);
    waves->setObjectName(QStringLiteral("widget_paint"));
    waves->setFixedSize(int(300 * scale), int(60 * scale));
    form->addRow(QStringLiteral("SinAnimationWidget"), waves);

    page.show();
    QApplication::setActiveWindow(&page);
    // A widget holds the keyboard focus only while its window is active, so the focus request must
    // wait for this.
    QVERIFY(QTest::qWaitForWindowActive(&page));
    password->setFocus();
    // QTRY_VERIFY keeps the event loop running while it polls, which gives the focus change time
    // to arrive.
    QTRY_VERIFY(password->clearButton()->isVisible());
    waiting->startWaiting();
    // Steps the spinner directly instead of waiting for its timer.
    waiting->spinner()->slot_timeout();
    QTRY_VERIFY(waves->isRunning());
    // Handles events still queued, such as repaints, before the picture is taken.
    QCoreApplication::processEvents();
    save(&page, "controls-" + suffix(scale));

    // The popup list with its check mark on the current row.
    combo->showPopup();
    // The list lives in a separate top-level window, so the picture of the page cannot contain it;
    // window() finds the one to save.
    QWidget *popup = combo->view()->window();
    QVERIFY(QTest::qWaitForWindowExposed(popup));
    QVERIFY(combo->rowWidget(1)->isChecked());
    QVERIFY(combo->rowWidget(1)->checkLabel()->isVisible());
    // Row 0 is the counter-check: the mark must follow the current row and not appear on others.
    QVERIFY(!combo->rowWidget(0)->checkLabel()->isVisible());
    save(popup, "combobox-popup-" + suffix(scale));
    combo->hidePopup();
}

void TestGallery::homeMenu_data() { scales(); }
void TestGallery::homeMenu()
{
    QFETCH(double, scale);
    CHomeMenuListView view;
    // The height of 290 holds three rows of 90, 270 in total, so no scrolling is needed.
    view.setFixedSize(int(90 * scale), int(290 * scale));
    view.setStyleSheet(QStringLiteral("QListView{border: none; background: #4381ff;} QListView::item{height: %1px;}")
                           .arg(int(90 * scale)));
    const QString icon = QStringLiteral(":/resources/images/conf-control/icon_content_sender.svg");
    const QString mute = QStringLiteral(":/resources/images/conf-control/icon_mute.svg");
    // The view receives the addresses of these local items, so they must stay alive while it
    // paints them.
    CHomeMenuItem a(0, icon, icon, icon, QStringLiteral("Meetings"));
    CHomeMenuItem b(1, mute, mute, mute, QStringLiteral("Contacts"));
    // Without an icon the delegate paints background only, so the text Hidden must not appear in
    // the picture.
    CHomeMenuItem c(2, QString(), QString(), QString(), QStringLiteral("Hidden"));
    view.addItem(&a);
    view.addItem(&b);
    view.addItem(&c);
    view.setScale(scale);
    view.setCurrentRow(0);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    save(&view, "home-menu-" + suffix(scale));
}

void TestGallery::cells_data() { scales(); }
void TestGallery::cells()
{
    QFETCH(double, scale);
    CellCanvas canvas;
    canvas.scale = scale;
    canvas.resize(int(640 * scale), int(360 * scale));
    canvas.show();
    QVERIFY(QTest::qWaitForWindowExposed(&canvas));
    save(&canvas, "video-cells-" + suffix(scale));
}

void TestGallery::overlays_data() { scales(); }
void TestGallery::overlays()
{
    QFETCH(double, scale);
    GalleryWaiting waiting(scale);
    waiting.show();
    QVERIFY(QTest::qWaitForWindowExposed(&waiting));
    // The size is passed unscaled, unlike the int(n * scale) sizes elsewhere in this test.
    waiting.setScaledFixedSize(200, 150);
    // The first frame of a movie has number 0; waiting for it avoids a picture without the
    // animation.
    QTRY_VERIFY(waiting.movie()->currentFrameNumber() >= 0);
    save(&waiting, "waiting-dlg-" + suffix(scale));

    QWidget backdrop;
    backdrop.setStyleSheet(QStringLiteral("background: #2b2f38;"));
    backdrop.resize(int(480 * scale), int(270 * scale));
    auto *mark = new CWatermarkDlg(&backdrop);
    // Turns the dialog into an ordinary child. As a window of its own it would be missing from the
    // picture of the backdrop.
    mark->setWindowFlags(Qt::Widget);
    mark->setGeometry(backdrop.rect());
    mark->updateScale(scale * 0.3);
    mark->setWaterMark(true, QStringLiteral("alice 8899"));
    backdrop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&backdrop));
    save(&backdrop, "watermark-" + suffix(scale));
}

// Supplies main() with the application object that widgets need. The .moc include after it is
// required because a Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(TestGallery)
#include "tst_gallery.moc"
