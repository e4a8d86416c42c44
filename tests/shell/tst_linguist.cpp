/*
 * Checks the program's language switcher: which language it starts with, what it stores, when it
 * announces a change, and whether program and Qt texts follow. The test methods share one switcher
 * instance, one stored configuration and the default locale, and none of these is reset between
 * them. Qt Test runs the slots in declaration order, and some tests rely on what the one before
 * left, so moving or adding a slot can change a result. Texts are looked up through the installed
 * translators at the moment of each check.
 */
#include "app/linguist.h"
#include "app/windowtitles.h"
#include "helpers/userconfigutils.h"
#include "tests/support/testsupport.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using kx_app::helpers::CUserConfigUtils;
using kx_app::models::CLinguist;

// A form named as one whose placeholder title has a Chinese translation.
class CLayoutStatusDlg : public QDialog
{
    Q_OBJECT
};

namespace {
// The lookup happens on each call, so the result shows which translation is installed right now.
// Without a matching entry Qt hands back the source text, "Prompt".
QString promptText()
{
    return QCoreApplication::translate("kx_app::CSingleApplication", "Prompt");
}
} // namespace

class LinguistTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    // Has to stay ahead of every test that loads a language: it expects the shared instance still
    // to be UNDEFINED.
    void undefinedBeforeLoading();
    void defaultFromLocale_data();
    void defaultFromLocale();
    void storedKeyWins();
    void storedUndefinedChangesNothing();
    void sameLanguageEmitsNothing();
    void failedLoadKeepsEverything();
    void windowTextFollowsLanguage();
    void qtOwnTextsFollowLanguage();
    void windowPurposesTranslated_data();
    void windowPurposesTranslated();
    void translatedPlaceholderTitleReplaced();

private:
    CUserConfigUtils *config() { return CUserConfigUtils::getInstance(); }
};

void LinguistTest::initTestCase()
{
    // A folder given from outside is kept. Otherwise the variable points into the test's own root,
    // and it is set before the configuration instance is created.
    if (qEnvironmentVariableIsEmpty("appdata"))
        qputenv("appdata", QFile::encodeName(vymtest::testRoot() + "/appdata"));
    CUserConfigUtils::initInstance(QCoreApplication::applicationFilePath().toLocal8Bit().constData());
    QVERIFY(config());
    // Clears a key left by an earlier run; the next test expects the stored language to be empty.
    config()->setLanguage(QString());
}

void LinguistTest::undefinedBeforeLoading()
{
    CLinguist *l = CLinguist::getInstance();
    QCOMPARE(l->getLanguage(), CLinguist::UNDEFINED);
    QCOMPARE(l->getLanguageCode(), QString("en"));
    QSignalSpy spy(l, &CLinguist::sigLanguageChanged);
    l->changeLanguage(CLinguist::UNDEFINED);
    // A number cast to the enum must be ignored just as UNDEFINED is: no signal, and nothing
    // written to the configuration.
    l->changeLanguage(CLinguist::Language(7));
    QCOMPARE(spy.count(), 0);
    QCOMPARE(config()->getLanguage(), QString());
}

void LinguistTest::defaultFromLocale_data()
{
    // Rows alternate so that every row is a real change.
    QTest::addColumn<QString>("locale");
    QTest::addColumn<int>("language");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("code");
    QTest::newRow("simplified chinese") << "zh_CN" << int(CLinguist::ZH_CN) << "ZH_CN" << "cn";
    QTest::newRow("english") << "en_US" << int(CLinguist::EN_US) << "EN_US" << "en";
    // Any Chinese locale is expected to give ZH_CN, and a language without a translation of its
    // own, such as German below, to give English.
    QTest::newRow("traditional chinese") << "zh_TW" << int(CLinguist::ZH_CN) << "ZH_CN" << "cn";
    QTest::newRow("german") << "de_DE" << int(CLinguist::EN_US) << "EN_US" << "en";
}

void LinguistTest::defaultFromLocale()
{
    QFETCH(QString, locale);
    QFETCH(int, language);
    QFETCH(QString, stored);
    QFETCH(QString, code);
    QLocale::setDefault(QLocale(locale));
    // The row before left its key in the configuration, and a stored key beats the locale.
    // Emptying it makes the load fall back on the default locale set above.
    config()->setLanguage(QString());
    CLinguist *l = CLinguist::getInstance();
    QSignalSpy spy(l, &CLinguist::sigLanguageChanged);
    l->loadConfigLanguage();
    QCOMPARE(int(l->getLanguage()), language);
    QCOMPARE(config()->getLanguage(), stored);
    QCOMPARE(l->getLanguageCode(), code);
    // Exactly one signal needs a real change. Two neighbouring rows with the same language would
    // give 0 for the second.
    QCOMPARE(spy.count(), 1);
    QCOMPARE(promptText(), language == CLinguist::ZH_CN ? QString::fromUtf8("提示") : QString("Prompt"));
}

// Each half sets the locale to the opposite of the stored key, so a load that followed the locale
// would end in the wrong language.
void LinguistTest::storedKeyWins()
{
    QLocale::setDefault(QLocale("en_US"));
    config()->setLanguage("ZH_CN");
    CLinguist::getInstance()->loadConfigLanguage();
    QCOMPARE(CLinguist::getInstance()->getLanguage(), CLinguist::ZH_CN);
    config()->setLanguage("EN_US");
    QLocale::setDefault(QLocale("zh_CN"));
    CLinguist::getInstance()->loadConfigLanguage();
    QCOMPARE(CLinguist::getInstance()->getLanguage(), CLinguist::EN_US);
}

// In a full run the language is English here and the default locale is still zh_CN from the test
// before. Treating "UNDEFINED" like an empty key would therefore switch to Chinese and be noticed.
void LinguistTest::storedUndefinedChangesNothing()
{
    CLinguist *l = CLinguist::getInstance();
    const CLinguist::Language before = l->getLanguage();
    config()->setLanguage("UNDEFINED");
    QSignalSpy spy(l, &CLinguist::sigLanguageChanged);
    l->loadConfigLanguage();
    QCOMPARE(spy.count(), 0);
    QCOMPARE(l->getLanguage(), before);
    QCOMPARE(config()->getLanguage(), QString("UNDEFINED"));
}

void LinguistTest::sameLanguageEmitsNothing()
{
    CLinguist *l = CLinguist::getInstance();
    l->changeLanguage(CLinguist::ZH_CN);
    // Created after the first change, which may be a real one, so that only the repeated call is
    // counted.
    QSignalSpy spy(l, &CLinguist::sigLanguageChanged);
    l->changeLanguage(CLinguist::ZH_CN);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(config()->getLanguage(), QString("ZH_CN"));
}

void LinguistTest::failedLoadKeepsEverything()
{
    CLinguist *l = CLinguist::getInstance();
    // Chinese comes from the test before; run alone, this test stops here.
    QCOMPARE(l->getLanguage(), CLinguist::ZH_CN);
    // A translations folder that lacks the English file.
    QTemporaryDir dir;
    QVERIFY(QFile::copy(l->translationsFolder() + "/lang_zh-CN.qm", dir.path() + "/lang_zh-CN.qm"));
    const QString original = l->translationsFolder();
    l->setTranslationsFolder(dir.path());
    QSignalSpy spy(l, &CLinguist::sigLanguageChanged);
    l->changeLanguage(CLinguist::EN_US);
    // Restored before the checks, because a failing QCOMPARE returns at once and would leave the
    // shared instance pointing at a temporary folder that is then deleted.
    l->setTranslationsFolder(original);
    QCOMPARE(spy.count(), 0);
    QCOMPARE(l->getLanguage(), CLinguist::ZH_CN);
    QCOMPARE(l->getLanguageCode(), QString("cn"));
    QCOMPARE(config()->getLanguage(), QString("ZH_CN"));
    QCOMPARE(promptText(), QString::fromUtf8("提示"));   // the Chinese texts stay installed
}

void LinguistTest::windowTextFollowsLanguage()
{
    CLinguist *l = CLinguist::getInstance();
    l->changeLanguage(CLinguist::EN_US);
    QWidget window;
    auto *label = new QLabel(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(label);
    auto retranslate = [label] {
        label->setText(promptText() + "\n"
                       + QCoreApplication::translate("kx_app::CSingleApplication",
                                                     "Another process of the application is running."));
    };
    retranslate();
    // The label is the connection's context object, so the connection ends with it. The switcher
    // outlives this window, and later tests change the language again.
    connect(l, &CLinguist::sigLanguageChanged, label, retranslate);
    window.resize(360, 80);
    window.show();
    QVERIFY(label->text().startsWith("Prompt\n"));
    vymtest::saveScreenshot(&window, "shell_language_en");
    l->changeLanguage(CLinguist::ZH_CN);
    QVERIFY(label->text().startsWith(QString::fromUtf8("提示\n")));
    QVERIFY(!label->text().contains("Another process"));
    vymtest::saveScreenshot(&window, "shell_language_zh");
}

// Qt's own texts (standard buttons, the file dialog) come with the program's
// language and go with it.
void LinguistTest::qtOwnTextsFollowLanguage()
{
    CLinguist *l = CLinguist::getInstance();
    l->changeLanguage(CLinguist::EN_US);
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QString("Cancel"));
    l->changeLanguage(CLinguist::ZH_CN);
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("取消"));
    QCOMPARE(QCoreApplication::translate("QFileDialog", "Look in:"), QString::fromUtf8("查找范围："));
    // A second box, built under Chinese, tests the texts new buttons get without depending on the
    // first box being updated.
    QDialogButtonBox chinese(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(chinese.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8("取消"));
    // The program's own texts still come from its own file.
    QCOMPARE(promptText(), QString::fromUtf8("提示"));
    l->changeLanguage(CLinguist::EN_US);
    // Shows that Qt's Chinese texts are taken out again; if they stayed installed, this would
    // still be the Chinese word.
    QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString("Cancel"));
}

// The purposes in window titles ("Vymora - <purpose>") are what task bars and
// window switchers show; each must be found under the class that asks for it.
void LinguistTest::windowPurposesTranslated_data()
{
    // The context must match the asking class's name exactly, namespace included, since the lookup
    // goes by context and text together. That is why "Self view" is listed once for each of two
    // classes.
    QTest::addColumn<QString>("context");
    QTest::addColumn<QString>("purpose");
    QTest::newRow("chat window") << "kx_app::views::CChatDlg" << "Chat";
    QTest::newRow("chat button") << "CPopUpButton" << "Chat button";
    QTest::newRow("chat messages") << "CChatHot" << "Chat messages";
    QTest::newRow("status strip") << "kx_app::views::CLayoutStatusDlg" << "Meeting status";
    QTest::newRow("video area") << "kx_app::views::CLayoutManageDlg" << "Meeting video";
    QTest::newRow("toolbar") << "kx_app::views::CLayoutToolbarDlg" << "Meeting toolbar";
    QTest::newRow("title bar") << "kx_app::views::CLayoutTitlebarDlg" << "Meeting information";
    QTest::newRow("security notice") << "kx_app::views::CSafeSecretPromptDlg" << "Security notice";
    QTest::newRow("join prompt") << "kx_app::views::CJoinConfDisplayNameDlg" << "Join meeting";
    QTest::newRow("self view") << "kx_app::views::CLayoutFloatingDisplayDlg" << "Self view";
    QTest::newRow("engine-drawn self view") << "kx_app::views::CLayoutPeopleSettingDlg" << "Self view";
    QTest::newRow("engine-drawn cell") << "kx_app::views::CLayoutPeopleSettingDlg" << "Participant video";
    QTest::newRow("engine-drawn strip") << "kx_app::views::CLayoutFloatingCellsDlg" << "Video strip";
}

void LinguistTest::windowPurposesTranslated()
{
    QFETCH(QString, context);
    QFETCH(QString, purpose);
    CLinguist::getInstance()->changeLanguage(CLinguist::ZH_CN);
    const QString shown = QCoreApplication::translate(context.toLatin1().constData(), purpose.toUtf8().constData());
    // Back to English before the check, which returns early on failure and would leave Chinese to
    // the following rows.
    CLinguist::getInstance()->changeLanguage(CLinguist::EN_US);
    // A missing entry comes back as its source text: "Chat" returned for "Chat" means no
    // translation was found under that context.
    QVERIFY2(shown != purpose && !shown.isEmpty(), qPrintable(context + ": " + purpose));
}

// In Chinese a form's placeholder title comes back translated ("Dialog" as
// its Chinese word): it still names nothing, and the window is titled by its
// purpose after the product's name.
void LinguistTest::translatedPlaceholderTitleReplaced()
{
    CLinguist::getInstance()->changeLanguage(CLinguist::ZH_CN);
    const QString placeholder = QCoreApplication::translate("CLayoutStatusDlg", "Dialog");
    CLayoutStatusDlg form;
    form.setWindowTitle(placeholder);
    // Asked before the purpose is set, while the form still bears the placeholder title.
    const bool recognised = kx_app::CWindowTitleKeeper::isPlaceholder(&form, placeholder);
    kx_app::CWindowTitleKeeper::setPurpose(&form, QStringLiteral("Meeting status"));
    const QString title = form.windowTitle();
    CLinguist::getInstance()->changeLanguage(CLinguist::EN_US);
    // Without a Chinese entry the placeholder would be plain "Dialog", and the test would pass
    // without trying the translated case.
    QVERIFY2(placeholder != QLatin1String("Dialog"), "no Chinese placeholder to check with");
    QVERIFY(recognised);
    // The purpose was passed in English while Chinese was active, and is expected in the title as
    // given: translating it is left to the caller.
    QVERIFY2(title.endsWith(QLatin1String(" - Meeting status")), qPrintable(title));
}

QTEST_MAIN(LinguistTest)
#include "tst_linguist.moc"
