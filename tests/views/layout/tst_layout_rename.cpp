// A rename in the call (the More menu's Rename prompt) reaches the self view's
// name and the chat's own name as soon as the engine reports it.
#include <QtTest>

#include "engine/kxsdkmanager.h"
#include "models/eloginmanager.h"
#include "tests/views/layout/layoutfixture.h"
#include "custom_controls/clearline.h"
#include "views/panels/prompts/changenamewidget.h"
#include "meetingfortests.h"

using namespace layouttest;
using namespace kx_app::views;

// Drives one rename per data row through the real prompt inside a single call that initTestCase
// joins and cleanupTestCase ends. The rows share that call, so each starts with the name the
// previous one set.
class TstLayoutRename : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void renameReachesSelfViewAndChat_data();
    void renameReachesSelfViewAndChat();

private:
    Host *m_host = nullptr;
};

void TstLayoutRename::initTestCase()
{
    initStores("[Config]\nRenderMode=sdk\n");
    QVERIFY(startEngineSignedIn());
    m_host = new Host;
    QVERIFY(joinDemo());
    // The rename test dereferences localCell() without a null check, so setup waits up to 5 s for
    // it to exist.
    QVERIFY(QTest::qWaitFor([&] { return m_host->manager->localCell() != nullptr; }, 5000));
}

void TstLayoutRename::cleanupTestCase()
{
    QVERIFY(endCall());
    delete m_host;
}

void TstLayoutRename::renameReachesSelfViewAndChat_data()
{
    QTest::addColumn<QString>("name");
    // Each name differs from the row before, so a leftover name can't satisfy the next row's wait.
    QTest::newRow("plain") << "Ann in the call";
    QTest::newRow("non-ASCII") << QString::fromUtf8("Änne 安");
    QTest::newRow("back again") << "Demo User";
}

void TstLayoutRename::renameReachesSelfViewAndChat()
{
    QFETCH(QString, name);
    CChangeNameWidget prompt(vymtest::meetingModel());
    prompt.show();
    prompt.nameEdit()->setText(name);
    prompt.slotOnSureButtonClicked();
    CLayoutCellDlg *self = m_host->manager->localCell();
    // qWaitFor keeps events running while it polls, so a change arriving later can still reach the
    // cell.
    QVERIFY(QTest::qWaitFor([&] { return self->getSiteName() == name; }, 5000));
    // Compared without a wait: the stored name must already be set once the cell shows it.
    // fromStdString decodes UTF-8, which the non-ASCII row depends on.
    QCOMPARE(QString::fromStdString(kx_app::models::CELoginManager::getInstance()->m_displayName), name);
}

QTEST_MAIN(TstLayoutRename)
#include "tst_layout_rename.moc"
