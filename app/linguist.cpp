/*
 * Switches the interface language while the program runs. A stored key name, or failing that the
 * system locale, becomes a language value, and every switch goes through changeLanguage, which
 * validates it, loads the file, swaps the translators, saves the choice and then signals the
 * views. The program's translator and Qt's own are owned here through plain pointers, and each
 * must be removed from the application before it is deleted.
 */
#include "app/linguist.h"

#include "helpers/userconfigutils.h"

#include <QCoreApplication>
#include <QDebug>
#include <QLibraryInfo>
#include <QLocale>
#include <QMetaEnum>
#include <QTranslator>

namespace kx_app::models {

CLinguist *CLinguist::getInstance()
{
    static CLinguist instance;
    return &instance;
}

CLinguist::CLinguist()
    : m_pTranslator(new QTranslator)
{
    m_fileCodes = {{EN_US, QStringLiteral("en-US")}, {ZH_CN, QStringLiteral("zh-CN")}};
    m_shortCodes = {{EN_US, QStringLiteral("en")}, {ZH_CN, QStringLiteral("cn")}};
}

CLinguist::~CLinguist()
{
    // The instance is a function static, destroyed at exit, when the application object may
    // already be gone; there is then nothing to remove the translators from.
    if (QCoreApplication::instance()) {
        QCoreApplication::removeTranslator(m_pTranslator);
        if (m_pQtTranslator)
            QCoreApplication::removeTranslator(m_pQtTranslator);
    }
    delete m_pTranslator;
    delete m_pQtTranslator;
}

void CLinguist::installQtTranslation(Language language)
{
    // The previous language's Qt texts go first, so a switch to English ends with none installed.
    if (m_pQtTranslator) {
        QCoreApplication::removeTranslator(m_pQtTranslator);
        delete m_pQtTranslator;
        m_pQtTranslator = nullptr;
    }
    if (language != ZH_CN)
        return;
    const QString name = QStringLiteral("qtbase_zh_CN");
    auto *translator = new QTranslator;
    // The first folder that has the file wins. If neither has it, only a warning follows and the
    // language switch still goes through.
    for (const QString &folder : {translationsFolder(), QLibraryInfo::location(QLibraryInfo::TranslationsPath)}) {
        if (translator->load(name, folder)) {
            qInfo() << "Qt translation:" << folder + QLatin1Char('/') + name;
            m_pQtTranslator = translator;
            // Installed before the program's own, so the program's texts win
            // where both know a source text.
            QCoreApplication::removeTranslator(m_pTranslator);
            QCoreApplication::installTranslator(m_pQtTranslator);
            QCoreApplication::installTranslator(m_pTranslator);
            return;
        }
    }
    qWarning() << "Qt translation not found:" << name;
    delete translator;
}

void CLinguist::setTranslationsFolder(const QString &folder)
{
    m_translationsFolder = folder;
}

QString CLinguist::translationsFolder() const
{
    if (!m_translationsFolder.isEmpty())
        return m_translationsFolder;
    return QCoreApplication::applicationDirPath() + QStringLiteral("/translations");
}

void CLinguist::changeLanguage(Language language)
{
    if (language == UNDEFINED) {
        qWarning() << "UNDEFINED";
        return;
    }
    const QMetaEnum meta = QMetaEnum::fromType<Language>();
    const char *name = meta.valueToKey(language);
    // A number that names no enumerator, such as 7, has no key and is refused here.
    if (!name) {
        qInfo() << "Invalid language:" << int(language);
        return;
    }
    qInfo() << "lang:" << name;
    // The language starts as UNDEFINED, which was refused above, so the first valid call gets past
    // this test.
    if (language == m_language) {
        qInfo() << "Language not changed";
        return;
    }
    if (!m_fileCodes.contains(language)) {
        qInfo() << "Can not find the corresponding language file name flag";
        return;
    }
    // For ZH_CN the file is lang_zh-CN.qm in the translations folder.
    const QString path = translationsFolder() + QStringLiteral("/lang_%1.qm").arg(m_fileCodes.value(language));
    qInfo() << "Language file path:" << path;

    // Load first and swap only on success: a failed switch keeps the current
    // language and its texts.
    auto *translator = new QTranslator;
    if (!translator->load(path)) {
        qInfo() << "Failed to load language file";
        delete translator;
        return;
    }
    QCoreApplication::removeTranslator(m_pTranslator);
    delete m_pTranslator;
    m_pTranslator = translator;
    QCoreApplication::installTranslator(m_pTranslator);
    // Must follow the swap above, because it takes m_pTranslator out and installs it again on top
    // of Qt's texts.
    installQtTranslation(language);
    // Set before the signal, so that listeners calling getLanguage or getLanguageCode get the new
    // language.
    m_language = language;
    if (helpers::CUserConfigUtils *config = helpers::CUserConfigUtils::getInstance())
        config->setLanguage(QString::fromLatin1(name));
    emit sigLanguageChanged();
    qInfo() << "done";
}

CLinguist::Language CLinguist::languageByLocale()
{
    const QLocale locale;
    qInfo("CLinguist::getLanguageByLocale, language:%d, script:%d", int(locale.language()),
          int(locale.script()));
    return locale.language() == QLocale::Chinese ? ZH_CN : EN_US;
}

void CLinguist::loadConfigLanguage()
{
    const helpers::CUserConfigUtils *config = helpers::CUserConfigUtils::getInstance();
    const QString stored = config ? config->getLanguage() : QString();
    qInfo() << "CLinguist::loadConfigLanguage, language:" << stored;
    bool ok = false;
    const int value = QMetaEnum::fromType<Language>().keyToValue(stored.toLatin1().constData(), &ok);
    Language language;
    // An empty string covers both a missing configuration object and a language never stored; an
    // unknown key clears ok. Keys are the enumerator names changeLanguage saves, such as "ZH_CN",
    // not codes like "zh-CN".
    if (!ok || stored.isEmpty()) {
        qWarning() << "Invalid language string, get language by locale";
        language = languageByLocale();
    } else {
        language = Language(value);
    }
    changeLanguage(language);
}

QString CLinguist::getLanguageCode() const
{
    return m_shortCodes.value(m_language, QStringLiteral("en"));
}

} // namespace kx_app::models
