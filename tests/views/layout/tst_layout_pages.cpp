// The page controls both layout managers show over the video, on their own:
// how they are built for either manager, their text, which buttons show on
// which page, sizes by scale, where they go, their owners and the clicks they
// report.
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include "views/incall/layout/layoutpagecontrols.h"

using kx_app::views::CLayoutPageControls;

namespace {

// SplashScreen includes Qt's window bit, so a widget with these flags stays a window of its own
// even though it has a parent. The parent then acts as owner.
constexpr Qt::WindowFlags kOwned = Qt::SplashScreen | Qt::FramelessWindowHint;
const QString kStyle = QStringLiteral("#m_pBtnPreviousPage { border: none; }");

// The windows the managers hand in as owners.
struct Owners {
    QWidget toolbar;
    QWidget cover;
};

// Built as the engine-drawn manager builds them (buttons under the toolbar,
// number under the cover, layouts, no focus, no window names) or as the
// client-drawn one does (one owner, geometry, window names).
std::unique_ptr<CLayoutPageControls> build(bool engineDrawn, Owners &owners, double scale = 1.0)
{
    CLayoutPageControls::Setup setup;
    // Only the buttons change owner between the two managers; the number belongs to the cover in
    // both.
    setup.buttonsOwner = engineDrawn ? &owners.toolbar : &owners.cover;
    setup.buttonsFlags = kOwned;
    setup.numberOwner = &owners.cover;
    setup.numberFlags = kOwned;
    setup.fillByLayout = engineDrawn;
    setup.buttonsWithoutFocus = engineDrawn;
    // The names stay empty in the engine-drawn setup, and built() checks that as well.
    if (!engineDrawn) {
        setup.previousName = QStringLiteral("m_pWgtPreviousPage");
        setup.nextName = QStringLiteral("m_pWgtNextPage");
        setup.numberName = QStringLiteral("m_pWgtPageInfoDisplay");
    }
    setup.numberRaisedLast = !engineDrawn;
    setup.styleSheet = kStyle;
    setup.scale = scale;
    // The caller owns the controls object, but the windows it creates are children of the owners
    // and go when those go.
    return std::make_unique<CLayoutPageControls>(setup);
}

kx::engine::KXPageInfo pageOf(int current, int total)
{
    kx::engine::KXPageInfo page;
    page.current_page = current;
    page.pages_number = total;
    return page;
}

// The number label's geometry once its window's layout (if any) has run.
QRect labelRect(CLayoutPageControls &pages)
{
    // A layout normally sets its label's geometry only when the window is shown. Activating it
    // does so while the window is still hidden. Without a layout the geometry is already set and
    // is read as it is.
    if (QLayout *l = pages.numberWindow()->layout())
        l->activate();
    return pages.numberLabel()->geometry();
}

} // namespace

// Each slot creates its own owners and controls, so the slots do not depend on each other or on
// their order.
class TstLayoutPages : public QObject
{
    Q_OBJECT
private slots:
    void built_data();
    void built();
    void pageText_data();
    void pageText();
    void buttonsForPage_data();
    void buttonsForPage();
    void rescale_data();
    void rescale();
    void placed_data();
    void placed();
    void clicksReported_data();
    void clicksReported();
    void hiding();
    void reowned();
    void windowsGoWithTheirOwners();
    void deletedWindows();
};

void TstLayoutPages::built_data()
{
    QTest::addColumn<bool>("engineDrawn");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("button");
    QTest::addColumn<QSize>("number");
    // At scale 1 a button is 40 x 40 and the number window 80 x 30; the other rows multiply these.
    QTest::newRow("engine-drawn") << true << 1.0 << QSize(40, 40) << QSize(80, 30);
    QTest::newRow("engine-drawn at 1.5") << true << 1.5 << QSize(60, 60) << QSize(120, 45);
    QTest::newRow("client-drawn") << false << 1.0 << QSize(40, 40) << QSize(80, 30);
    // The result is cut, not rounded: 30 x 1.25 = 37.5 gives 37.
    QTest::newRow("client-drawn at 1.25") << false << 1.25 << QSize(50, 50) << QSize(100, 37);
}

void TstLayoutPages::built()
{
    QFETCH(bool, engineDrawn);
    QFETCH(double, scale);
    QFETCH(QSize, button);
    QFETCH(QSize, number);
    Owners owners;
    auto pages = build(engineDrawn, owners, scale);
    // The expected owner is worked out separately from build(), so controls that ignored the setup
    // would be caught.
    QWidget *buttonsOwner = engineDrawn ? &owners.toolbar : &owners.cover;
    for (QWidget *holder : {pages->previousHolder(), pages->nextHolder()}) {
        QCOMPARE(holder->parentWidget(), buttonsOwner);
        QCOMPARE(holder->windowFlags(), kOwned);
        QVERIFY(holder->testAttribute(Qt::WA_TranslucentBackground));
        // isHidden() looks at the widget's own state, so this tells that the constructor did not
        // show it, whatever state its owner is in.
        QVERIFY(holder->isHidden());
        QCOMPARE(holder->size(), button);
        // A layout exists just where the setup asked for one. The client-drawn holders set their
        // buttons' geometry directly, and the button must have the holder's size either way.
        QCOMPARE(holder->layout() != nullptr, engineDrawn);
    }
    QCOMPARE(pages->previousButton()->parentWidget(), pages->previousHolder());
    QCOMPARE(pages->nextButton()->parentWidget(), pages->nextHolder());
    // The style sheets select the buttons and the label by these names.
    QCOMPARE(pages->previousButton()->objectName(), QStringLiteral("m_pBtnPreviousPage"));
    QCOMPARE(pages->nextButton()->objectName(), QStringLiteral("m_pBtnNextPage"));
    QCOMPARE(pages->numberLabel()->objectName(), QStringLiteral("m_pLblPageInfoDisplay"));
    for (QPushButton *b : {pages->previousButton(), pages->nextButton()}) {
        QCOMPARE(b->size(), button);
        QCOMPARE(b->styleSheet(), kStyle);
        QCOMPARE(b->cursor().shape(), Qt::PointingHandCursor);
        // Without the setup's request the buttons keep a focus policy that accepts clicks and the
        // Tab key; with it, a click cannot take the keyboard focus away.
        QCOMPARE(b->focusPolicy(), engineDrawn ? Qt::NoFocus : Qt::StrongFocus);
    }
    QCOMPARE(pages->previousHolder()->objectName(), engineDrawn ? QString() : QStringLiteral("m_pWgtPreviousPage"));
    QCOMPARE(pages->nextHolder()->objectName(), engineDrawn ? QString() : QStringLiteral("m_pWgtNextPage"));
    QCOMPARE(pages->numberWindow()->objectName(),
             engineDrawn ? QString() : QStringLiteral("m_pWgtPageInfoDisplay"));
    QCOMPARE(pages->numberWindow()->parentWidget(), &owners.cover);
    QCOMPARE(pages->numberWindow()->windowFlags(), kOwned);
    QVERIFY(pages->numberWindow()->testAttribute(Qt::WA_TranslucentBackground));
    QVERIFY(pages->numberWindow()->isHidden());
    QCOMPARE(pages->numberWindow()->size(), number);
    QCOMPARE(pages->numberLabel()->alignment(), Qt::AlignCenter);
    QCOMPARE(pages->numberLabel()->styleSheet(), kStyle);
    // The label must fill its window from the corner in both setups, whether a layout or a fixed
    // geometry puts it there.
    QCOMPARE(labelRect(*pages), QRect(QPoint(0, 0), number));
    QCOMPARE(pages->buttonHeight(), button.height());
}

void TstLayoutPages::pageText_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("text");
    QTest::newRow("first of two") << 1 << 2 << "1/2";
    QTest::newRow("last of three") << 3 << 3 << "3/3";
    // The numbers are written without padding or shortening.
    QTest::newRow("two digits") << 10 << 12 << "10/12";
}

void TstLayoutPages::pageText()
{
    QFETCH(int, current);
    QFETCH(int, total);
    QFETCH(QString, text);
    Owners owners;
    auto pages = build(true, owners);
    // Only the text changes here; making the number visible is left to show().
    pages->setPageText(pageOf(current, total));
    QCOMPARE(pages->numberLabel()->text(), text);
    // Setting the text shows nothing.
    QVERIFY(!pages->anyVisible());
}

void TstLayoutPages::buttonsForPage_data()
{
    QTest::addColumn<int>("current");
    QTest::addColumn<int>("total");
    QTest::addColumn<bool>("allowed");
    QTest::addColumn<bool>("previous");
    QTest::addColumn<bool>("next");
    QTest::newRow("first page") << 1 << 3 << true << false << true;
    QTest::newRow("middle page") << 2 << 3 << true << true << true;
    QTest::newRow("last page") << 3 << 3 << true << true << false;
    // With a single page both buttons go, but the number stays: the test expects it in each row.
    QTest::newRow("only page") << 1 << 1 << true << false << false;
    // Page 2 of 3 would offer both directions, so it is the flag alone that keeps the buttons
    // down.
    QTest::newRow("middle page, buttons held back") << 2 << 3 << false << false << false;
}

void TstLayoutPages::buttonsForPage()
{
    QFETCH(int, current);
    QFETCH(int, total);
    QFETCH(bool, allowed);
    QFETCH(bool, previous);
    QFETCH(bool, next);
    Owners owners;
    owners.toolbar.show();
    owners.cover.show();
    // Both setups share the owners. The controls of the first round are destroyed before the
    // second set is built.
    for (bool engineDrawn : {true, false}) {
        auto pages = build(engineDrawn, owners);
        // From all shown, as a page change finds them.
        pages->show(pageOf(2, 3), true);
        // Both buttons are up at this point, so a row that expects false shows that show() also
        // hides buttons and doesn't merely leave them out.
        pages->show(pageOf(current, total), allowed);
        QVERIFY(pages->numberVisible());
        QCOMPARE(pages->previousHolder()->isVisible(), previous);
        QCOMPARE(pages->nextHolder()->isVisible(), next);
        // The number counts as well, so this holds even with both buttons hidden.
        QVERIFY(pages->anyVisible());
    }
}

void TstLayoutPages::rescale_data()
{
    QTest::addColumn<bool>("engineDrawn");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("button");
    QTest::addColumn<QSize>("number");
    QTest::newRow("engine-drawn at 1.5") << true << 1.5 << QSize(60, 60) << QSize(120, 45);
    // Cut again: 30 x 0.75 = 22.5 gives 22.
    QTest::newRow("engine-drawn at 0.75") << true << 0.75 << QSize(30, 30) << QSize(60, 22);
    QTest::newRow("client-drawn at 1.5") << false << 1.5 << QSize(60, 60) << QSize(120, 45);
    QTest::newRow("client-drawn at 2") << false << 2.0 << QSize(80, 80) << QSize(160, 60);
}

void TstLayoutPages::rescale()
{
    QFETCH(bool, engineDrawn);
    QFETCH(double, scale);
    QFETCH(QSize, button);
    QFETCH(QSize, number);
    Owners owners;
    // Built at scale 1, so each size in the row has to change for the test to pass.
    auto pages = build(engineDrawn, owners);
    // The added style comment changes the string but not the look, which makes the new sheet
    // distinguishable from the one given at construction.
    const QString scaled = QStringLiteral("#m_pBtnPreviousPage { border: none; } /* scaled */");
    pages->rescale(scale, scaled);
    // A braced list needs one element type, hence the casts of the buttons. Holder and button are
    // checked together because resizing only one would leave a gap or cut the button off.
    for (QWidget *w : {pages->previousHolder(), pages->nextHolder(), static_cast<QWidget *>(pages->previousButton()),
                       static_cast<QWidget *>(pages->nextButton())})
        QCOMPARE(w->size(), button);
    QCOMPARE(pages->numberWindow()->size(), number);
    QCOMPARE(labelRect(*pages), QRect(QPoint(0, 0), number));
    // The style sheet's pixel sizes scale too: it is applied again.
    QCOMPARE(pages->previousButton()->styleSheet(), scaled);
    QCOMPARE(pages->nextButton()->styleSheet(), scaled);
    QCOMPARE(pages->numberLabel()->styleSheet(), scaled);
    QCOMPARE(pages->buttonHeight(), button.height());
}

void TstLayoutPages::placed_data()
{
    QTest::addColumn<double>("scale");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("buttonsY");
    QTest::addColumn<int>("toolbarTop");
    QTest::addColumn<QPoint>("previous");
    QTest::addColumn<QPoint>("next");
    QTest::addColumn<QPoint>("number");
    // The previous button is 20 px in from the left: 100 + 20 = 120. The next one ends 20 px
    // before the right edge: 1100 - 20 - 40 = 1040. The number is centred, 100 + (1000 - 80) / 2 =
    // 560, and ends 5 px above the toolbar: 700 - 5 - 30 = 665.
    QTest::newRow("at 1") << 1.0 << 100 << 1000 << 300 << 700 << QPoint(120, 300) << QPoint(1040, 300)
                          << QPoint(560, 665);
    // The distances of 20 and 5 px do not scale, only the windows do: 1920 - 20 - 60 = 1840 for
    // the next button, 1000 - 5 - 45 = 950 for the number's top.
    QTest::newRow("at 1.5") << 1.5 << 0 << 1920 << 510 << 1000 << QPoint(20, 510) << QPoint(1840, 510)
                            << QPoint(900, 950);
    // An odd remainder is cut before the left edge is added: (641 - 80) / 2 gives 280, and 7 more
    // make 287.
    QTest::newRow("odd span") << 1.0 << 7 << 641 << 0 << 35 << QPoint(27, 0) << QPoint(588, 0) << QPoint(287, 0);
}

void TstLayoutPages::placed()
{
    QFETCH(double, scale);
    QFETCH(int, left);
    QFETCH(int, width);
    QFETCH(int, buttonsY);
    QFETCH(int, toolbarTop);
    QFETCH(QPoint, previous);
    QFETCH(QPoint, next);
    QFETCH(QPoint, number);
    Owners owners;
    for (bool engineDrawn : {true, false}) {
        // Both setups must arrive at the same positions, since placing depends on the sizes and
        // not on how the windows were filled or who owns them.
        auto pages = build(engineDrawn, owners, scale);
        pages->place(left, width, buttonsY, toolbarTop);
        QCOMPARE(pages->previousHolder()->pos(), previous);
        QCOMPARE(pages->nextHolder()->pos(), next);
        QCOMPARE(pages->numberWindow()->pos(), number);
        // Placing shows nothing.
        QVERIFY(!pages->anyVisible());
    }
}

void TstLayoutPages::clicksReported_data()
{
    QTest::addColumn<bool>("engineDrawn");
    QTest::addColumn<bool>("previousButton");
    QTest::newRow("engine-drawn, previous") << true << true;
    QTest::newRow("engine-drawn, next") << true << false;
    QTest::newRow("client-drawn, previous") << false << true;
    QTest::newRow("client-drawn, next") << false << false;
}

void TstLayoutPages::clicksReported()
{
    QFETCH(bool, engineDrawn);
    QFETCH(bool, previousButton);
    Owners owners;
    owners.toolbar.show();
    owners.cover.show();
    auto pages = build(engineDrawn, owners);
    // Page 2 of 3 is used because both buttons are up there, so either one can be clicked.
    pages->show(pageOf(2, 3), true);
    // Both signals are watched in each row: a click has to report its own direction once and the
    // other one not at all.
    QSignalSpy previous(pages.get(), &CLayoutPageControls::previousClicked);
    QSignalSpy next(pages.get(), &CLayoutPageControls::nextClicked);
    QPushButton *button = previousButton ? pages->previousButton() : pages->nextButton();
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
    QCOMPARE(previous.count(), previousButton ? 1 : 0);
    QCOMPARE(next.count(), previousButton ? 0 : 1);
}

void TstLayoutPages::hiding()
{
    Owners owners;
    owners.toolbar.show();
    owners.cover.show();
    auto pages = build(true, owners);
    pages->show(pageOf(2, 3), true);
    // The host's lock takes the buttons, the number stays.
    pages->hideButtons();
    QVERIFY(pages->numberVisible());
    QVERIFY(!pages->previousHolder()->isVisible());
    QVERIFY(!pages->nextHolder()->isVisible());
    QVERIFY(pages->anyVisible());
    // The buttons can be brought back by an ordinary show(), which also gives hideAll() all three
    // windows to hide.
    pages->show(pageOf(2, 3), true);
    pages->hideAll();
    QVERIFY(!pages->anyVisible());
    QVERIFY(!pages->numberVisible());
}

void TstLayoutPages::reowned()
{
    Owners owners;
    QWidget video;
    // The client-drawn setup starts with the cover as owner of the buttons and the number, so the
    // move below separates them.
    auto pages = build(false, owners);
    // The flags are handed over again because changing a widget's parent in Qt without them would
    // turn the window into a plain child. A change of parent also hides the widget, hence the
    // show() before the click.
    pages->setButtonsOwner(&video, kOwned);
    for (QWidget *holder : {pages->previousHolder(), pages->nextHolder()}) {
        QCOMPARE(holder->parentWidget(), &video);
        QCOMPARE(holder->windowFlags(), kOwned);
    }
    // The number window stays where it was.
    QCOMPARE(pages->numberWindow()->parentWidget(), &owners.cover);
    // The buttons still report their clicks.
    QSignalSpy next(pages.get(), &CLayoutPageControls::nextClicked);
    video.show();
    // Page 1 of 2 is enough here: it shows the next button, the one clicked.
    pages->show(pageOf(1, 2), true);
    QTest::mouseClick(pages->nextButton(), Qt::LeftButton);
    QCOMPARE(next.count(), 1);
}

void TstLayoutPages::windowsGoWithTheirOwners()
{
    // Held by pointer so that the owners can be destroyed before the controls, the reverse of the
    // other slots.
    auto owners = std::make_unique<Owners>();
    auto pages = build(true, *owners);
    // Qt deletes children with their parent, so the windows vanish while the controls object lives
    // on. Its accessors must then return null and not a stale pointer.
    owners.reset();
    QVERIFY(!pages->previousHolder());
    QVERIFY(!pages->nextHolder());
    QVERIFY(!pages->numberWindow());
    // The label goes along as a child of the number window.
    QVERIFY(!pages->numberLabel());
    // A late re-scale finds nothing to scale.
    pages->rescale(1.5, kStyle);
}

void TstLayoutPages::deletedWindows()
{
    Owners owners;
    auto pages = build(true, owners);
    // These pointers become null when the widget is destroyed, so they can be checked after the
    // deletion.
    QPointer<QWidget> previous = pages->previousHolder();
    QPointer<QWidget> number = pages->numberWindow();
    // The reverse case: the windows go while the owners stay. They have to be gone on return,
    // since no event loop runs here to carry out a deferred deletion.
    pages->deleteWindows();
    QVERIFY(!previous);
    QVERIFY(!number);
    // The search covers all levels, so a holder, button or label left behind under an owner would
    // be found.
    QVERIFY(owners.toolbar.findChildren<QWidget *>().isEmpty());
    QVERIFY(owners.cover.findChildren<QWidget *>().isEmpty());
    // With its windows deleted, the re-scale has to do nothing, as it does after the owners are
    // gone.
    pages->rescale(1.5, kStyle);
}

// Widgets need an application object, which this macro creates; the layout logic test manages
// without one.
QTEST_MAIN(TstLayoutPages)
#include "tst_layout_pages.moc"
