// Texts fit and sizes follow the scale in the update prompt (each of its
// states) and the feedback dialog with pictures, in English and Chinese at
// scales 1, 1.2 and 1.5 (fitharness.h).

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QtTest>

#include "fitharness.h"
#include "helpers/userconfigutils.h"
#include "views/update/feedbackdlg.h"
#include "views/update/updatemessagewidget.h"

using namespace kx_app::views;
using fittest::State;
using fittest::WindowCase;
using kx_app::helpers::CUserConfigUtils;

namespace {

// Also the folder of the program path. No app-config.ini is written into it here, unlike in the
// settings and sign-in tests.
QString appFolder() { return vymtest::testRoot() + "/fit-update-app"; }

// Draws a small one-colour picture on first use and returns the same path afterwards, so the
// feedback case can call it once per image.
QString pictureFile()
{
    const QString path = vymtest::testRoot() + "/fit-update-pic.png";
    if (!QFile::exists(path)) {
        QImage img(64, 48, QImage::Format_RGB32);
        img.fill(QColor("#4381ff"));
        img.save(path);
    }
    return path;
}

CUpdateMessageWidget *prompt(QWidget *w) { return static_cast<CUpdateMessageWidget *>(w); }

// Both windows are built without a scale, so their openers show them, wait, and then apply the
// wanted one.
std::vector<WindowCase> cases()
{
    std::vector<WindowCase> c;
    WindowCase update{"update", [](double s) {
                          auto *w = new CUpdateMessageWidget;
                          // The text goes through tr() inside the opener, so it is translated in
                          // the language set when the window opens.
                          w->showNewVersion(CUpdateMessageWidget::tr("The latest software is found (%1)").arg("1.7.0.72"));
                          // Shown first: showing sets the scale of the screen.
                          (void)QTest::qWaitForWindowExposed(w, 20000);
                          w->applyScale(s);
                          return static_cast<QWidget *>(w);
                      }};
    update.states = {{"found", {}},
                     {"downloading", [](QWidget *w) {
                          // Calls the button's slot directly to enter the download state; the
                          // progress is set after that, at 3 of 8 MiB, or 37.5 percent.
                          prompt(w)->on_m_pBtnDown_clicked();
                          prompt(w)->setDownloadProgress(3 * 1048576, 8 * 1048576, 1000);
                      }},
                     {"downloaded", [](QWidget *w) { prompt(w)->downfinish(true); }},
                     {"failed", [](QWidget *w) { prompt(w)->downfinish(false); }}};
    c.push_back(update);
    WindowCase feedback{"feedback", [](double s) {
                            auto *dlg = new FeedBackDlg;
                            dlg->show();
                            (void)QTest::qWaitForWindowExposed(dlg, 20000);
                            // Applied after the wait for the same reason as in the update prompt,
                            // so that the scale under test is the last one set.
                            dlg->applyScale(s);
                            return static_cast<QWidget *>(dlg);
                        }};
    feedback.states = {{"empty", {}},
                       {"filled", [](QWidget *w) {
                            auto *dlg = static_cast<FeedBackDlg *>(w);
                            dlg->textEdit()->setPlainText("The far side's video freezes every few minutes.");
                            dlg->contactsEdit()->setText("user@vymora.example");
                            // Fills the dialog up to its own limit, so the layout is checked with
                            // the greatest number of pictures even if that constant changes.
                            for (int i = 0; i < FeedBackDlg::kMaxImages; ++i)
                                dlg->addImageFile(pictureFile());
                            // Read on the picture thread.
                            QTest::qWaitFor([dlg] { return dlg->pendingImageCount() == 0; }, 20000);
                        }}};
    c.push_back(feedback);
    return c;
}

} // namespace

class TstFitUpdate : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        QDir().mkpath(appFolder());
        // Set up before any case opens a window, since the helper is shared by the whole process.
        CUserConfigUtils::initInstance(QFile::encodeName(appFolder() + "/TalveskVym").constData());
    }

    // One row per case; fits() then builds the list again and checks the case of its row.
    void fits_data() { fittest::addCaseRows(cases()); }
    void fits() { fittest::verifyCaseOfRow(cases()); }
};

QTEST_MAIN(TstFitUpdate)
#include "tst_fit_update.moc"
