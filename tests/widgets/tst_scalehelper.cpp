/*
 * Pins down how CWidgetScaleHelper scales a window. init() walks the tree under a root and records
 * the design values of widgets, layouts and spacers; rescale() then computes new values from those
 * records, not from the current sizes, so scales can follow one another without drift. Each test
 * builds a small tree, calls init(), rescales and compares exact numbers. Records are looked up by
 * address and must vanish with their object, which the last two tests check.
 */
#include "views/common/widgetscalehelper.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSpacerItem>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtTest>

using kx_app::views::CWidgetScaleHelper;
using kx_app::views::ScaleRecord;

// Makes the enum usable as the type of a test data column.
Q_DECLARE_METATYPE(QSizePolicy::Policy)

namespace {
// A widget inside a layout is recorded under its layout item, not under its own address, so tests
// need this item as the key. If the widget is not in the layout, indexOf gives -1 and itemAt then
// gives null.
QLayoutItem *itemOf(QLayout *layout, QWidget *w)
{
    return layout->itemAt(layout->indexOf(w));
}
} // namespace

class TestScaleHelper : public QObject
{
    Q_OBJECT
private slots:
    void widgetRule_data();
    void widgetRule();
    void layoutMarginsAndSpacing();
    void backToOneRestoresDesign();
    void secondInitRecordsNothing();
    void rescaleBeforeInitDoesNothing();
    void rootSizeOnlyWhenAsked();
    void scrollAreaKeepsItsSize();
    void everyStackPageIsScaled();
    void buttonBoxButtonsAreScaled();
    void fixedSpacerIsScaled();
    void lateWidgetIsRecordedOnWalk();
    void pageAddedLaterMatchesPageAtInit_data();
    void pageAddedLaterMatchesPageAtInit();
    void destroyedWidgetDropsItsRecord();
    void destroyedLayoutDropsItsRecords();
};

void TestScaleHelper::widgetRule_data()
{
    QTest::addColumn<QSizePolicy::Policy>("hPolicy");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("minW");
    QTest::addColumn<int>("maxW");
    QTest::addColumn<double>("scale");
    QTest::addColumn<QSize>("expMin");
    QTest::addColumn<QSize>("expMax");

    // Qt's value for a widget without a maximum; it must come through unmultiplied.
    const int unbounded = QWIDGETSIZE_MAX;
    // Height is fixed at 20 in every row (min == max), so it always becomes 20 x scale.
    QTest::newRow("fixed label 100x20 at 1.2") << QSizePolicy::Fixed << QSize(100, 20) << 0
                                               << unbounded << 1.2 << QSize(120, 24)
                                               << QSize(120, 24);
    // The current width of 100 plays no part here; the minimum goes from 50 to 60 and the maximum
    // stays open.
    QTest::newRow("expanding keeps unbounded max") << QSizePolicy::Expanding << QSize(100, 20) << 50
                                                   << unbounded << 1.2 << QSize(60, 24)
                                                   << QSize(unbounded, 24);
    // Equal limits make a widget fixed whatever its policy says: 80 x 1.2 = 96 for both.
    QTest::newRow("expanding with min == max is fixed") << QSizePolicy::Expanding << QSize(80, 20)
                                                        << 80 << 80 << 1.2 << QSize(96, 24)
                                                        << QSize(96, 24);
    QTest::newRow("bounded max below 8000 scales") << QSizePolicy::Preferred << QSize(100, 20) << 40
                                                   << 300 << 1.5 << QSize(60, 30)
                                                   << QSize(450, 30);
    // 8000 itself already belongs to the unbounded side, so the maximum stays while the minimum
    // still grows from 40 to 60.
    QTest::newRow("max of 8000 counts as unbounded") << QSizePolicy::Preferred << QSize(100, 20)
                                                     << 40 << 8000 << 1.5 << QSize(60, 30)
                                                     << QSize(8000, 30);
    // 33 x 1.1555 is 38.13 and 20 x 1.1555 is 23.11.
    QTest::newRow("cut toward zero") << QSizePolicy::Fixed << QSize(33, 20) << 0 << unbounded
                                     << 1.1555 << QSize(38, 23) << QSize(38, 23);
}

void TestScaleHelper::widgetRule()
{
    QFETCH(QSizePolicy::Policy, hPolicy);
    QFETCH(QSize, size);
    QFETCH(int, minW);
    QFETCH(int, maxW);
    QFETCH(double, scale);
    QFETCH(QSize, expMin);
    QFETCH(QSize, expMax);

    QWidget root;
    auto *layout = new QVBoxLayout(&root);
    auto *w = new QLabel(QStringLiteral("x"), &root);
    layout->addWidget(w);
    w->setSizePolicy(hPolicy, QSizePolicy::Fixed);
    w->setMinimumWidth(minW);
    w->setMaximumWidth(maxW);
    w->setFixedHeight(size.height());
    // Comes after the limits, because the Fixed rows are scaled from the size the widget has at
    // init().
    w->resize(size);

    CWidgetScaleHelper helper;
    helper.init(200, 100, &root);
    QVERIFY(helper.hasRecord(itemOf(layout, w)));
    helper.rescale(scale, &root);
    QCOMPARE(w->minimumSize(), expMin);
    QCOMPARE(w->maximumSize(), expMax);
    // The root takes its size from the numbers given to init(), not from its own geometry: 200 x
    // 100 at 1.2 gives 240 x 120.
    QCOMPARE(root.size(), QSize(int(200 * scale), int(100 * scale)));
}

void TestScaleHelper::layoutMarginsAndSpacing()
{
    QWidget root;
    auto *layout = new QVBoxLayout(&root);
    layout->setContentsMargins(10, 10, 10, 10);
    layout->setSpacing(6);
    auto *nested = new QHBoxLayout;
    // Four different margins show that sides are not mixed up and that fractions are dropped: 4.8,
    // 6, 7.2 and 8.4 become 4, 6, 7 and 8. A rounded 4.8 would give 5.
    nested->setContentsMargins(4, 5, 6, 7);
    nested->setSpacing(3);
    layout->addLayout(nested);
    nested->addWidget(new QLabel(QStringLiteral("a")));

    CWidgetScaleHelper helper;
    helper.init(100, 100, &root);
    helper.rescale(1.2, &root);
    QCOMPARE(layout->contentsMargins(), QMargins(12, 12, 12, 12));
    // 6 x 1.2 = 7.2 is cut to 7.
    QCOMPARE(layout->spacing(), 7);
    QCOMPARE(nested->contentsMargins(), QMargins(4, 6, 7, 8));
    QCOMPARE(nested->spacing(), 3);
}

// Runs through several scales and back to 1. Computing from current values would lose pixels: a
// margin of 7 becomes 8 at 1.2, and 8 / 1.2 is cut to 6.
void TestScaleHelper::backToOneRestoresDesign()
{
    QWidget root;
    auto *layout = new QVBoxLayout(&root);
    layout->setContentsMargins(9, 7, 5, 3);
    layout->setSpacing(11);
    auto *fixed = new QPushButton(QStringLiteral("ok"), &root);
    fixed->setFixedSize(104, 32);
    auto *free = new QLabel(QStringLiteral("text"), &root);
    free->setMinimumSize(37, 13);
    // 7999 is just below the limit of 8000, so this maximum is really scaled and has to come back
    // exactly.
    free->setMaximumSize(301, 7999);
    layout->addWidget(fixed);
    layout->addWidget(free);

    CWidgetScaleHelper helper;
    helper.init(290, 202, &root);
    const QSize freeMin = free->minimumSize();
    const QSize freeMax = free->maximumSize();
    for (double s : {1.2, 0.7, 2.4, 1.1555})
        helper.rescale(s, &root);
    helper.rescale(1.0, &root);
    QCOMPARE(fixed->minimumSize(), QSize(104, 32));
    QCOMPARE(fixed->maximumSize(), QSize(104, 32));
    QCOMPARE(free->minimumSize(), freeMin);
    QCOMPARE(free->maximumSize(), freeMax);
    QCOMPARE(layout->contentsMargins(), QMargins(9, 7, 5, 3));
    QCOMPARE(layout->spacing(), 11);
    QCOMPARE(root.size(), QSize(290, 202));
}

void TestScaleHelper::secondInitRecordsNothing()
{
    QWidget root;
    auto *layout = new QVBoxLayout(&root);
    auto *b = new QPushButton(&root);
    b->setFixedSize(100, 20);
    layout->addWidget(b);

    CWidgetScaleHelper helper;
    helper.init(100, 50, &root);
    helper.rescale(2.0, &root);
    QCOMPARE(b->size(), QSize(200, 40));
    helper.init(400, 400, &root); // after a rescale: must not take 200x40 as design size
    helper.rescale(1.5, &root);
    // 100 x 1.5, so the first record still counts; the enlarged button would have given 300 x 60.
    QCOMPARE(b->minimumSize(), QSize(150, 30));
    // The 400 x 400 of the second init() is ignored too: the root follows the first 100 x 50.
    QCOMPARE(root.size(), QSize(150, 75));
}

// Without init() there is no design size to compute from, so the tree stays as it is, and a null
// root is accepted.
void TestScaleHelper::rescaleBeforeInitDoesNothing()
{
    QWidget root;
    auto *layout = new QVBoxLayout(&root);
    layout->setSpacing(5);
    auto *b = new QPushButton(&root);
    b->setFixedSize(100, 20);
    layout->addWidget(b);
    root.resize(50, 50);

    CWidgetScaleHelper helper;
    helper.rescale(2.0, &root);
    helper.rescale(2.0, nullptr);
    QCOMPARE(b->minimumSize(), QSize(100, 20));
    QCOMPARE(layout->spacing(), 5);
    QCOMPARE(helper.recordCount(), 0);

    helper.init(100, 100, nullptr); // stores the size only
    QCOMPARE(helper.recordCount(), 0);
}

void TestScaleHelper::rootSizeOnlyWhenAsked()
{
    QWidget root;
    auto *layout = new QVBoxLayout(&root);
    layout->addWidget(new QLabel(QStringLiteral("a")));
    root.resize(123, 45);
    CWidgetScaleHelper helper;
    helper.init(100, 100, &root);
    helper.rescaleChildren(2.0, &root, false);
    // Still the default minimum, so the walk over the children did not force a size on the root.
    QCOMPARE(root.minimumSize(), QSize(0, 0));
    helper.rescaleChildren(2.0, &root, true);
    // When asked, the root is fixed at the design size times the scale by setting minimum and
    // maximum alike.
    QCOMPARE(root.minimumSize(), QSize(200, 200));
    QCOMPARE(root.maximumSize(), QSize(200, 200));
}

// The scroll area keeps its own size, yet the walk continues into its content.
void TestScaleHelper::scrollAreaKeepsItsSize()
{
    QWidget root;
    auto *layout = new QVBoxLayout(&root);
    auto *area = new QScrollArea(&root);
    area->setFixedSize(200, 100);
    auto *inner = new QWidget;
    inner->setFixedSize(180, 400);
    auto *innerLayout = new QVBoxLayout(inner);
    innerLayout->setSpacing(10);
    area->setWidget(inner);
    layout->addWidget(area);

    CWidgetScaleHelper helper;
    helper.init(300, 300, &root);
    QVERIFY(!helper.hasRecord(itemOf(layout, area)));
    // The content widget sits in no layout, so its record is kept under the widget itself.
    QVERIFY(helper.hasRecord(inner));
    helper.rescale(1.5, &root);
    QCOMPARE(area->minimumSize(), QSize(200, 100));
    QCOMPARE(inner->minimumSize(), QSize(270, 600));
    QCOMPARE(innerLayout->spacing(), 15);
}

void TestScaleHelper::everyStackPageIsScaled()
{
    QWidget root;
    auto *layout = new QVBoxLayout(&root);
    auto *stack = new QStackedWidget(&root);
    layout->addWidget(stack);
    QList<QPushButton *> buttons;
    for (int i = 0; i < 3; ++i) {
        auto *page = new QWidget;
        auto *pageLayout = new QVBoxLayout(page);
        auto *b = new QPushButton(page);
        // Widths of 50, 51 and 52 differ so that a value taken from the wrong page would be
        // noticed.
        b->setFixedSize(50 + i, 10);
        pageLayout->addWidget(b);
        stack->addWidget(page);
        buttons << b;
    }
    // Leaves pages 0 and 2 hidden, which shows that scaling does not depend on visibility.
    stack->setCurrentIndex(1);
    CWidgetScaleHelper helper;
    helper.init(100, 100, &root);
    helper.rescale(2.0, &root);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(buttons[i]->minimumSize(), QSize(2 * (50 + i), 20));
}

// The buttons sit in the box's own internal layout, so the walk has to enter the box to reach
// them. 104 x 32 at 1.5 gives 156 x 48.
void TestScaleHelper::buttonBoxButtonsAreScaled()
{
    QWidget root;
    auto *layout = new QVBoxLayout(&root);
    auto *box = new QDialogButtonBox(QDialogButtonBox::Yes | QDialogButtonBox::No, &root);
    for (QAbstractButton *b : box->buttons())
        b->setFixedSize(104, 32);
    layout->addWidget(box);
    CWidgetScaleHelper helper;
    helper.init(100, 100, &root);
    helper.rescale(1.5, &root);
    QCOMPARE(box->button(QDialogButtonBox::Yes)->minimumSize(), QSize(156, 48));
    QCOMPARE(box->button(QDialogButtonBox::No)->maximumSize(), QSize(156, 48));
}

void TestScaleHelper::fixedSpacerIsScaled()
{
    QWidget root;
    auto *layout = new QVBoxLayout(&root);
    // Fixed in height only, yet both directions are scaled: 20 x 24 becomes 30 x 36. The layout
    // owns the spacers, so these pointers stay valid as long as the root lives.
    auto *fixedSpacer = new QSpacerItem(20, 24, QSizePolicy::Minimum, QSizePolicy::Fixed);
    auto *expanding = new QSpacerItem(40, 10, QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addItem(fixedSpacer);
    layout->addItem(expanding);
    CWidgetScaleHelper helper;
    helper.init(100, 100, &root);
    helper.rescale(1.5, &root);
    QCOMPARE(fixedSpacer->sizeHint(), QSize(30, 36));
    // A spacer that expands both ways keeps its hint.
    QCOMPARE(expanding->sizeHint(), QSize(40, 10));
    helper.rescale(1.0, &root);
    QCOMPARE(fixedSpacer->sizeHint(), QSize(20, 24));
}

// A widget added after init() without addPage() is picked up by the next walk. That walk leaves it
// alone and takes its current 40 x 10 as the design size, so the following scale of 1.5 gives 60 x
// 15, whatever the scale was when it was found.
void TestScaleHelper::lateWidgetIsRecordedOnWalk()
{
    QWidget root;
    auto *layout = new QVBoxLayout(&root);
    CWidgetScaleHelper helper;
    helper.init(100, 100, &root);
    auto *late = new QPushButton(&root);
    late->setFixedSize(40, 10);
    layout->addWidget(late);
    helper.rescale(2.0, &root); // records it at its current size
    QCOMPARE(late->minimumSize(), QSize(40, 10));
    helper.rescale(1.5, &root);
    QCOMPARE(late->minimumSize(), QSize(60, 15));
}

// A page built after the window's first show is recorded and scaled as the
// pages that were there at init: at once when a scale was set, else with the
// next one.
void TestScaleHelper::pageAddedLaterMatchesPageAtInit_data()
{
    QTest::addColumn<bool>("scaledBeforeAdding");
    QTest::newRow("added before the first scale") << false;
    QTest::newRow("added after a scale") << true;
}

void TestScaleHelper::pageAddedLaterMatchesPageAtInit()
{
    QFETCH(bool, scaledBeforeAdding);
    // Builds identical pages, so any later difference between early and late comes from when they
    // were recorded.
    const auto makePage = [] {
        auto *page = new QWidget;
        page->resize(80, 40);
        auto *pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(4, 6, 4, 6);
        pageLayout->setSpacing(3);
        auto *b = new QPushButton(page);
        b->setFixedSize(50, 10);
        pageLayout->addWidget(b);
        return page;
    };
    QWidget root;
    auto *layout = new QVBoxLayout(&root);
    auto *stack = new QStackedWidget(&root);
    layout->addWidget(stack);
    QWidget *early = makePage();
    stack->addWidget(early);
    CWidgetScaleHelper helper;
    helper.init(100, 100, &root);
    // In this case the early page is already at 2.0 when the late one arrives, so addPage() itself
    // must bring the newcomer up to that scale.
    if (scaledBeforeAdding)
        helper.rescale(2.0, &root);
    QWidget *late = makePage();
    stack->addWidget(late);
    helper.addPage(late);
    if (!scaledBeforeAdding)
        helper.rescale(2.0, &root);
    // The first pass compares at 2.0, which is already in effect, without another rescale. The
    // second moves on to 1.5 and shows that the late page was recorded at its design size.
    for (double scale : {2.0, 1.5}) {
        if (scale != 2.0)
            helper.rescale(scale, &root);
        QCOMPARE(late->size(), early->size());
        QCOMPARE(late->layout()->contentsMargins(), early->layout()->contentsMargins());
        QCOMPARE(late->layout()->spacing(), early->layout()->spacing());
        QCOMPARE(late->findChild<QPushButton *>()->minimumSize(), early->findChild<QPushButton *>()->minimumSize());
    }
    // Fixed numbers as well, since two pages that both stayed unscaled would pass the comparisons
    // above: 80 x 40 and 50 x 10 at 1.5.
    QCOMPARE(late->size(), QSize(120, 60));
    QCOMPARE(late->findChild<QPushButton *>()->minimumSize(), QSize(75, 15));
}

void TestScaleHelper::destroyedWidgetDropsItsRecord()
{
    QWidget root;
    auto *layout = new QVBoxLayout(&root);
    auto *doomed = new QPushButton(&root);
    doomed->setFixedSize(100, 10);
    layout->addWidget(doomed);
    auto *keep = new QPushButton(&root);
    layout->addWidget(keep);
    CWidgetScaleHelper helper;
    helper.init(100, 100, &root);
    // Fetched before the delete, because the layout drops the item together with the button.
    // Afterwards the pointer serves as a lookup key and is not dereferenced.
    const void *doomedKey = itemOf(layout, doomed);
    QVERIFY(helper.hasRecord(doomedKey));
    const int before = helper.recordCount();

    delete doomed;
    QVERIFY(!helper.hasRecord(doomedKey));
    // Exactly one record is gone; the one of the other button remains.
    QCOMPARE(helper.recordCount(), before - 1);

    // A newcomer in the same place starts from its own size, not the old record.
    auto *fresh = new QPushButton(&root);
    fresh->setFixedSize(30, 30);
    layout->insertWidget(0, fresh);
    helper.rescale(2.0, &root);
    // The first walk records the newcomer and leaves its size. The old record would have made it
    // 200 x 20.
    QCOMPARE(fresh->minimumSize(), QSize(30, 30));
    helper.rescale(1.0, &root);
    QCOMPARE(fresh->minimumSize(), QSize(30, 30));
}

void TestScaleHelper::destroyedLayoutDropsItsRecords()
{
    QWidget root;
    auto *layout = new QVBoxLayout(&root);
    auto *child = new QWidget(&root);
    layout->addWidget(child);
    auto *childLayout = new QHBoxLayout(child);
    // The spacer belongs to childLayout and is freed with it, so its record has to go at the same
    // moment.
    childLayout->addItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Fixed));
    CWidgetScaleHelper helper;
    helper.init(100, 100, &root);
    const int before = helper.recordCount();
    QVERIFY(helper.hasRecord(childLayout));
    // The child widget stays in the outer layout, so the rescale below still visits it, now
    // without a layout inside.
    delete childLayout;
    QVERIFY(!helper.hasRecord(childLayout));
    QCOMPARE(helper.recordCount(), before - 2); // the layout and its spacer
    helper.rescale(2.0, &root);                 // must not touch freed items
}

QTEST_MAIN(TestScaleHelper)
#include "tst_scalehelper.moc"
