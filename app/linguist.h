#pragma once

#include <QMap>
#include <QObject>
#include <QString>

class QTranslator;

namespace kx_app::models {

// The interface language: installs the translation of the chosen language,
// remembers it in the user configuration and tells open views to retranslate
// (sigLanguageChanged). One instance, created on first use.
class CLinguist : public QObject
{
    Q_OBJECT

public:
    // A fixed underlying type: a number read from elsewhere that names no
    // language is still a value of the type, refused by changeLanguage.
    enum Language : int { UNDEFINED = 0, EN_US = 1, ZH_CN = 2 };
    Q_ENUM(Language)
    enum DisableTime { TIMEUNDEFINED = 0, UNDISABLE = 1, THREESECONDS = 2, FIVESECONDS = 3, TENSECONDS = 4 };
    Q_ENUM(DisableTime)

    static CLinguist *getInstance();
    ~CLinguist() override;

    void changeLanguage(Language language);
    void loadConfigLanguage();
    // Short code for server page addresses: "en" or "cn" ("en" while undefined).
    QString getLanguageCode() const;
    Language getLanguage() const { return m_language; }

    // The folder of the "lang_<code>.qm" files; "translations" beside the program
    // unless set. Qt's own "qtbase_<locale>.qm" is looked for there first,
    // then in Qt's translations folder.
    void setTranslationsFolder(const QString &folder);
    QString translationsFolder() const;

signals:
    void sigLanguageChanged();

private:
    CLinguist();
    static Language languageByLocale();

    Language m_language = UNDEFINED;
    QTranslator *m_pTranslator = nullptr;
    // Qt's own texts (standard buttons, file dialogs) of the language; none
    // for English, Qt's source language.
    QTranslator *m_pQtTranslator = nullptr;
    void installQtTranslation(Language language);
    QMap<Language, QString> m_fileCodes;
    QMap<Language, QString> m_shortCodes;
    QString m_translationsFolder;
};

} // namespace kx_app::models
