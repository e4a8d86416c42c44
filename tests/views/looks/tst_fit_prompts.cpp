// The prompts that tell the user what went wrong where a road used to end in
// silence: each in its own message box, in English and Chinese at scales 1,
// 1.2 and 1.5 (fitharness.h: the text fits, the fonts follow the scale, one
// picture each, fit_prompt_<name>_shown_<lang>_x<scale>.png).

#include <QCoreApplication>
#include <QtTest>

#include <vector>

#include "fitharness.h"
#include "views/common/alertdlg.h"
#include "views/login/loginflow.h"

using kx_app::views::AlertDlg;

namespace {

// A box on a screen whose available area gives the wanted scale.
class ScaledAlert : public AlertDlg
{
public:
    ScaledAlert(double scale, const QString &title, const QString &text)
        : AlertDlg(nullptr, title, text, QDialogButtonBox::Ok, QDialogButtonBox::Ok)
        , m_avail(0, 0, int(1600 * scale), int(900 * scale))
    {
    }

protected:
    QRect availableScreenGeometry() const override { return m_avail; }

private:
    QRect m_avail;
};

struct Prompt
{
    const char *name;
    const char *context;  // the window that shows it
    const char *title;
    const char *text;     // empty: the text comes from `make`
    QString (*make)();
};

const std::vector<Prompt> &prompts()
{
    static const std::vector<Prompt> p = {
        {"password_changed", "kx_app::views::CLoginDlg", "Prompt",
         "Password changed successfully. Log in with the new password.", nullptr},
        {"no_server_private", "kx_app::views::CLoginInfoForm", "Prompt", "",
         [] { return kx_app::views::loginflow::noServerText(true); }},
        {"no_server_public", "kx_app::views::CLoginInfoForm", "Prompt", "",
         [] { return kx_app::views::loginflow::noServerText(false); }},
        {"update_check_failed", "kx_app::views::CAboutSettingsPage", "Prompt",
         "Checking for updates failed. Please try again later.", nullptr},
        {"snapshot_folder_refused", "kx_app::views::CGeneralSettingsPage", "Prompt",
         "The folder cannot be used for snapshots. Choose another one.", nullptr},
        {"share_refused", "CSelectShareContent", "Note", "Sharing could not start. Please try again.", nullptr},
    };
    return p;
}

fittest::WindowCase promptCase(const Prompt &p)
{
    fittest::WindowCase c;
    c.name = QStringLiteral("prompt_") + QLatin1String(p.name);
    c.open = [p](double scale) -> QWidget * {
        const QString text = p.make ? p.make() : QCoreApplication::translate(p.context, p.text);
        auto *box = new ScaledAlert(scale, QCoreApplication::translate(p.context, p.title), text);
        box->show();
        return box;
    };
    return c;
}

} // namespace

class TstFitPrompts : public QObject
{
    Q_OBJECT
private slots:
    void fits_data()
    {
        QTest::addColumn<int>("index");
        for (size_t i = 0; i < prompts().size(); ++i)
            QTest::newRow(prompts()[i].name) << int(i);
    }
    void fits()
    {
        QFETCH(int, index);
        const QStringList problems = fittest::checkWindow(promptCase(prompts().at(size_t(index))));
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }
};

QTEST_MAIN(TstFitPrompts)
#include "tst_fit_prompts.moc"
