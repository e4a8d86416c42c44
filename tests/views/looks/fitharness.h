#pragma once

// Runs the looks checks of tests/support/fitcheck.h on one window in English
// and Chinese at scales 1, 1.2 and 1.5: the window is opened anew for every
// language and scale, each of its states is checked and photographed
// (fit_<window>_<state>_<lang>_<scale>.png), and its fonts at 1.2 and 1.5 are
// compared with those at 1.

#include <QCoreApplication>
#include <QWidget>
#include <QtTest>

#include <functional>
#include <memory>
#include <vector>

#include "app/linguist.h"
#include "fitcheck.h"
#include "testsupport.h"

namespace fittest {

using kx_app::models::CLinguist;

// One look of a window: a name and what brings the window there.
struct State
{
    QString name;
    std::function<void(QWidget *)> enter;
};

struct WindowCase
{
    QString name;
    // Builds and shows the window laid out for `scale`; the harness deletes it.
    std::function<QWidget *(double scale)> open;
    std::vector<State> states = {{QStringLiteral("shown"), {}}};
    vymtest::FitOptions options = {};
    // Removes the window when deleting it is not the way (a shared window).
    std::function<void(QWidget *)> close = {};
};

// Shows a window and hands it on (for the open functions of the cases).
template <class W>
QWidget *shown(W *w)
{
    w->show();
    return w;
}

inline bool setLanguage(CLinguist::Language language)
{
    CLinguist *linguist = CLinguist::getInstance();
    linguist->setTranslationsFolder(QCoreApplication::applicationDirPath() + "/translations");
    linguist->changeLanguage(language);
    return linguist->getLanguage() == language;
}

inline const std::vector<double> &scales()
{
    static const std::vector<double> s = {1.0, 1.2, 1.5};
    return s;
}

// Every problem of the window in both languages and all scales, each line
// prefixed with where it was seen.
inline QStringList checkWindow(const WindowCase &c)
{
    QStringList problems;
    const struct { CLinguist::Language id; const char *tag; } languages[] = {{CLinguist::EN_US, "en"},
                                                                               {CLinguist::ZH_CN, "zh"}};
    for (const auto &language : languages) {
        if (!setLanguage(language.id)) {
            problems << QStringLiteral("language %1 could not be loaded").arg(language.tag);
            continue;
        }
        std::vector<QMap<QString, int>> fontsAtOne(c.states.size());
        for (double scale : scales()) {
            QWidget *w = c.open(scale);
            if (!w) {
                problems << QStringLiteral("[%1 %2] %3 did not open").arg(language.tag).arg(scale).arg(c.name);
                continue;
            }
            if (!QTest::qWaitForWindowExposed(w, 20000))
                problems << QStringLiteral("[%1 %2] %3 was not shown").arg(language.tag).arg(scale).arg(c.name);
            for (size_t i = 0; i < c.states.size(); ++i) {
                const State &state = c.states[i];
                if (state.enter)
                    state.enter(w);
                // Layouts and deferred sizing run from the event loop. A layout
                // request made while another is handled waits for the next pass,
                // and on a loaded machine one pass can take the whole wait: run a
                // few more passes so nested layouts have settled whatever the time.
                QTest::qWait(30);
                for (int pass = 0; pass < 10; ++pass)
                    QCoreApplication::processEvents();
                const QString where = QStringLiteral("[%1 %2 %3] ").arg(language.tag).arg(scale).arg(state.name);
                vymtest::FitOptions options = c.options;
                options.scale = scale;
                for (const QString &p : vymtest::fitProblems(w, options))
                    problems << where + p;
                auto fonts = vymtest::textFontSizes(w);
                for (auto it = fonts.begin(); it != fonts.end();) {
                    const QStringList parts = it.key().split('/');
                    bool own = false;
                    for (const QString &part : parts)
                        own = own || options.ownScreenScale.contains(part);
                    it = own ? fonts.erase(it) : std::next(it);
                }
                if (scale == 1.0)
                    fontsAtOne[i] = fonts;
                else
                    for (const QString &p : vymtest::unscaledFonts(fontsAtOne[i], fonts, scale))
                        problems << where + p;
                vymtest::saveScreenshot(w, QStringLiteral("fit_%1_%2_%3_x%4")
                                               .arg(c.name, state.name, QLatin1String(language.tag))
                                               .arg(scale, 0, 'f', 1));
            }
            if (c.close)
                c.close(w);
            else
                delete w;
            QCoreApplication::processEvents();
        }
    }
    setLanguage(CLinguist::EN_US);
    return problems;
}

// The data of a test that checks every case: one row per window, by its name.
inline void addCaseRows(const std::vector<WindowCase> &all)
{
    QTest::addColumn<int>("index");
    for (size_t i = 0; i < all.size(); ++i)
        QTest::newRow(all[i].name.toUtf8().constData()) << int(i);
}

// Checks the case of the current row (see addCaseRows); fails with every problem.
inline void verifyCaseOfRow(const std::vector<WindowCase> &all)
{
    QFETCH(int, index);
    const QStringList problems = checkWindow(all.at(size_t(index)));
    QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
}

} // namespace fittest
