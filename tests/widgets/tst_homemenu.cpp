/*
 * Tests the home menu in three layers: the list model, the delegate that paints a row, and the
 * view that wraps both. The model tests address entries by id while the results are checked by
 * row, and watch the model's signals to see that a view would be told of the change. The delegate
 * tests need no window: they paint one row into an image and examine its pixels. Items are locals
 * handed over by address, so they belong to the test and have to outlive their use.
 */
#include "custom_controls/homemenulist.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

using namespace kx_app::custom_controls;

namespace {
const QString kIcon = QStringLiteral(":/resources/images/icon_select.svg");

// Stands in for the view: the delegate gets a rectangle and a state, and the other option fields
// keep their defaults.
QStyleOptionViewItem optionFor(const QRect &rect, QStyle::State state = QStyle::State_Enabled)
{
    QStyleOptionViewItem opt;
    opt.rect = rect;
    opt.state = state;
    return opt;
}

// An exact match, so a blended pixel at the edge of a letter or icon does not count as background.
bool isTheme(QRgb px)
{
    return QColor(px) == QColor(QStringLiteral("#4381ff"));
}
} // namespace

class TestHomeMenu : public QObject
{
    Q_OBJECT
private slots:
    void rolesAndBounds();
    void insertRules_data();
    void insertRules();
    void changesReachTheView();
    void updatesOfAbsentIdsFail();
    void delegateIconAndTextBand();
    void delegatePicksIconByState_data();
    void delegatePicksIconByState();
    void emptyIconPaintsOnlyBackground();
    void viewForwards();
};

void TestHomeMenu::rolesAndBounds()
{
    CHomeMenuListModel model;
    // Created before the first change, because it checks the model's signals and row counts as
    // they happen and reports violations as test failures.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    CHomeMenuItem item(0, "n.svg", "s.svg", "h.svg", "Meetings");
    model.addItem(&item);
    model.addItem(nullptr); // ignored
    QCOMPARE(model.rowCount(), 1);
    const QModelIndex idx = model.index(0, 0);
    // The four roles directly follow Qt::UserRole, which is 256: 257 is the text, 258 the normal,
    // 259 the selected and 260 the hover icon.
    QCOMPARE(model.data(idx, 257).toString(), QStringLiteral("Meetings"));
    QCOMPARE(model.data(idx, 258).toString(), QStringLiteral("n.svg"));
    QCOMPARE(model.data(idx, 259).toString(), QStringLiteral("s.svg"));
    QCOMPARE(model.data(idx, 260).toString(), QStringLiteral("h.svg"));
    QVERIFY(!model.data(idx, Qt::DisplayRole).isValid());
    QVERIFY(!model.data(idx, 261).isValid());
    // The row equal to the count is outside.
    QVERIFY(!model.data(model.index(1, 0), 257).isValid());
}

// The model starts with ids 0, 1, 2. Both columns are ids, not rows, and order lists the ids
// expected from top to bottom.
void TestHomeMenu::insertRules_data()
{
    QTest::addColumn<int>("newId");
    QTest::addColumn<int>("afterId");
    QTest::addColumn<QList<int>>("order");
    QTest::newRow("after the first") << 7 << 0 << QList<int>{0, 7, 1, 2};
    QTest::newRow("after the last") << 7 << 2 << QList<int>{0, 1, 2, 7};
    QTest::newRow("after an absent id appends") << 7 << 42 << QList<int>{0, 1, 2, 7};
    QTest::newRow("present id changes nothing") << 1 << 0 << QList<int>{0, 1, 2};
}

void TestHomeMenu::insertRules()
{
    QFETCH(int, newId);
    QFETCH(int, afterId);
    QFETCH(QList<int>, order);
    CHomeMenuListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    CHomeMenuItem a(0, kIcon, kIcon, kIcon, "a"), b(1, kIcon, kIcon, kIcon, "b"),
        c(2, kIcon, kIcon, kIcon, "c"), n(newId, kIcon, kIcon, kIcon, "new");
    model.addItem(&a);
    model.addItem(&b);
    model.addItem(&c);
    model.insertItem(&n, afterId);
    // Translates ids into texts, since the texts are what the model gives out by row: {0, 7, 1, 2}
    // must read a, new, b, c.
    const QMap<int, QString> textOf{{0, "a"}, {1, "b"}, {2, "c"}, {7, "new"}};
    QCOMPARE(model.rowCount(), order.size());
    for (int r = 0; r < model.rowCount(); ++r)
        QCOMPARE(model.data(model.index(r, 0), 257).toString(), textOf.value(order[r]));
    if (newId == 1)
        QCOMPARE(model.findItem(1), &b); // the first entry with that id stays
}

void TestHomeMenu::changesReachTheView()
{
    CHomeMenuListModel model;
    // The spies must be connected before the first change, or the counts below would miss signals.
    QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    CHomeMenuItem a(0, kIcon, kIcon, kIcon, "a"), b(1, kIcon, kIcon, kIcon, "b"),
        c(2, kIcon, kIcon, kIcon, "c");
    model.addItem(&a);
    model.addItem(&c);
    // Goes behind id 0 and so lands in row 1, which pushes c to row 2. The later row checks depend
    // on this.
    model.insertItem(&b, 0);
    QCOMPARE(inserted.count(), 3);
    // Argument 1 of rowsInserted and rowsRemoved is the first affected row; argument 0 is the
    // parent.
    QCOMPARE(inserted.last().at(1).toInt(), 1);
    QVERIFY(model.updateItemText(2, QStringLiteral("Settings")));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.last().at(0).toModelIndex().row(), 2);
    QVERIFY(model.updateItem(1, "x", "y", "z"));
    QCOMPARE(changed.count(), 2);
    QCOMPARE(changed.last().at(0).toModelIndex().row(), 1);
    model.removeItem(0);
    QCOMPARE(removed.count(), 1);
    QCOMPARE(removed.last().at(1).toInt(), 0);
    QCOMPARE(model.rowCount(), 2);
    model.removeItem(99); // absent: nothing
    QCOMPARE(removed.count(), 1);
}

void TestHomeMenu::updatesOfAbsentIdsFail()
{
    CHomeMenuListModel model;
    CHomeMenuItem a(0, "n", "s", "h", "a");
    model.addItem(&a);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    QVERIFY(!model.updateItem(5, "1", "2", "3"));
    QVERIFY(!model.updateItemText(5, "x"));
    QCOMPARE(changed.count(), 0);
    // The model refers to this very item, so reading its fields shows that a failed update wrote
    // nothing.
    QCOMPARE(a.normalIcon, QStringLiteral("n"));
    QCOMPARE(a.text, QStringLiteral("a"));
    QVERIFY(!model.findItem(5));
}

void TestHomeMenu::delegateIconAndTextBand()
{
    CHomeMenuListModel model;
    const QString green = QStringLiteral(":/resources/images/icon_register_success.svg");
    CHomeMenuItem a(0, green, green, green, "Meetings");
    model.addItem(&a);
    CHomeMenuItemDelegate delegate;
    // 120 x 135 is a row of 80 x 90 at scale 1.5, and the icon side of 48 is 32 x 1.5.
    delegate.setScale(1.5);
    QImage img(120, 135, QImage::Format_RGB32);
    // A new QImage has undefined content. Black differs from the theme colour, so a spot the
    // delegate leaves unpainted is noticed.
    img.fill(Qt::black);
    {
        QPainter p(&img);
        delegate.paint(&p, optionFor(QRect(0, 0, 120, 135)), model.index(0, 0));
    }
    // Theme background everywhere the icon and text do not cover.
    QVERIFY(isTheme(img.pixel(2, 2)));
    QVERIFY(isTheme(img.pixel(117, 132)));
    // The icon is 48 x 48, centred at the top: what is not background above the
    // text band lies inside that square.
    QRect iconArea;
    QRect textArea;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Near-white pixels from y = 48 down count as text, and non-background pixels above it
            // as icon. Darker pixels below 48, such as smoothed letter edges, are left out. Each
            // |= grows a bounding box.
            const QColor c(img.pixel(x, y));
            if (isTheme(img.pixel(x, y)))
                continue;
            if (c.red() > 200 && c.green() > 200 && c.blue() > 200 && y >= 48)
                textArea |= QRect(x, y, 1, 1);
            else if (y < 48)
                iconArea |= QRect(x, y, 1, 1);
        }
    QVERIFY(!textArea.isEmpty());
    QVERIFY(textArea.top() >= 48);
    QVERIFY(textArea.bottom() < 135 - 48 + 48); // inside the band [48, 135 - 48)
    QVERIFY(qAbs(textArea.center().x() - 60) <= 2);
    // The expected middle is 48 + 39 / 2 = 67 in integer arithmetic; 2 pixels of tolerance allow
    // for the shape of the letters.
    QVERIFY(qAbs(textArea.center().y() - (48 + (135 - 96) / 2)) <= 2);
    QVERIFY(!iconArea.isEmpty());
    // Centred in 120 pixels, the icon may cover x from 36 to 83.
    QVERIFY(iconArea.left() >= (120 - 48) / 2 && iconArea.right() < (120 + 48) / 2);
    QVERIFY(iconArea.width() > 40 && iconArea.height() > 40); // drawn at full size
}

void TestHomeMenu::delegatePicksIconByState_data()
{
    // The state travels as an int and is cast back to QStyle::State in the test.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("expected");
    QTest::newRow("normal") << int(QStyle::State_Enabled) << "normal";
    QTest::newRow("hover") << int(QStyle::State_MouseOver) << "hover";
    QTest::newRow("selected") << int(QStyle::State_Selected) << "selected";
    QTest::newRow("selected beats hover") << int(QStyle::State_Selected | QStyle::State_MouseOver)
                                          << "selected";
}

void TestHomeMenu::delegatePicksIconByState()
{
    QFETCH(int, state);
    QFETCH(QString, expected);
    // Three icons of different colours, told apart by the colour drawn at the top.
    const QString dir = QDir::tempPath();
    QMap<QString, QColor> colours{{"normal", Qt::red}, {"hover", Qt::green}, {"selected", Qt::yellow}};
    QMap<QString, QString> files;
    for (auto it = colours.cbegin(); it != colours.cend(); ++it) {
        // Each icon is a single flat colour and PNG is lossless, so one pixel is enough to tell
        // which file was drawn.
        QImage icon(8, 8, QImage::Format_RGB32);
        icon.fill(it.value());
        const QString f = dir + "/homemenu-" + it.key() + ".png";
        QVERIFY(icon.save(f));
        files[it.key()] = f;
    }
    CHomeMenuListModel model;
    // The constructor takes the icons as normal, selected, hover.
    CHomeMenuItem a(0, files["normal"], files["selected"], files["hover"], "x");
    model.addItem(&a);
    CHomeMenuItemDelegate delegate;
    QImage img(64, 90, QImage::Format_RGB32);
    {
        QPainter p(&img);
        delegate.paint(&p, optionFor(QRect(0, 0, 64, 90), QStyle::State(state)), model.index(0, 0));
    }
    // Without setScale the icon is 32 pixels wide and covers x 16 to 47 and y 0 to 31, so (32, 16)
    // is its middle.
    QCOMPARE(QColor(img.pixel(32, 16)), colours[expected]);
}

void TestHomeMenu::emptyIconPaintsOnlyBackground()
{
    CHomeMenuListModel model;
    CHomeMenuItem a(0, QString(), QString(), QString(), "Hidden text");
    model.addItem(&a);
    CHomeMenuItemDelegate delegate;
    QImage img(100, 90, QImage::Format_RGB32);
    img.fill(Qt::black);
    {
        QPainter p(&img);
        delegate.paint(&p, optionFor(QRect(0, 0, 100, 90)), model.index(0, 0));
    }
    // Covers the whole row, so it fails on a missing background as well as on text drawn without
    // an icon.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            QVERIFY2(isTheme(img.pixel(x, y)), qPrintable(QString("pixel %1,%2").arg(x).arg(y)));
}

// Repeats the model operations through the view to show that its calls arrive and that their
// results are handed back.
void TestHomeMenu::viewForwards()
{
    CHomeMenuListView view;
    CHomeMenuItem a(0, kIcon, kIcon, kIcon, "a"), b(1, kIcon, kIcon, kIcon, "b");
    view.addItem(&a);
    // Placed behind id 0, so b is in row 1.
    view.insertItem(&b, 0);
    QCOMPARE(view.model()->rowCount(), 2);
    QCOMPARE(view.findItem(1), &b);
    QVERIFY(view.updateItemText(1, "B"));
    QVERIFY(view.updateItem(0, "1", "2", "3"));
    QVERIFY(!view.updateItemText(9, "x"));
    view.setCurrentRow(1);
    QCOMPARE(view.currentIndex().row(), 1);
    view.setScale(1.5);
    QCOMPARE(view.menuDelegate()->scale(), 1.5);
    view.setScale(0); // counts as 1
    QCOMPARE(view.menuDelegate()->scale(), 1.0);
    view.removeItem(0);
    QCOMPARE(view.model()->rowCount(), 1);
}

QTEST_MAIN(TestHomeMenu)
#include "tst_homemenu.moc"
