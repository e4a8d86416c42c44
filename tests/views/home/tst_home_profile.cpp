// The profile panel and the avatar dialog with its crop area: rows from the
// user info, entries hidden by feature flags, renaming with its check, the
// portal address, logout, and the avatar upload's success and failure roads
// with the files they touch; screenshots at scale 1 and 1.5.

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include "../../widgets/alerthelpers.h"
#include "custom_controls/clickedmenulabel.h"
#include "custom_controls/waitingbutton.h"
#include "helpers/pictureloader.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "models/loginmanager.h"
#include "recordingactions.h"
#include "testsupport.h"
#include "custom_controls/clickedlabel.h"
#include "views/home/homedlg.h"
#include "views/home/myinfodlg.h"
#include "views/home/profile/avatarfile.h"
#include "views/home/profile/myheadpicdlg.h"
#include "views/home/profile/pictureeditwidget.h"
#include "signinmodel.h"

using namespace kx_app::views;
using kx_app::helpers::CUserConfigUtils;
using kx_app::models::CLoginManager;
namespace enums = kx_app::models::enums;

namespace {
// Pictures are decoded off the GUI thread; a 4000 x 3000 photo takes seconds
// on a machine loaded past its cores.
constexpr int kPictureWait = 60000;

// Gives a dialog a chosen scale without a real change of screen: it stores the factor and then
// runs the dialog's own handler to apply it. The base class depends on the template parameter, so
// its members are found only through this->.
template <class Dlg>
class Scaled : public Dlg
{
public:
    using Dlg::Dlg;
    void setScaleForTest(double s)
    {
        this->m_scale = s;
        this->onScreenChanged();
    }
};

// Writes a picture of one colour below the test root and returns its path. The suffix of the name
// selects the file format, and a second call with the same name overwrites the first file.
QString writePicture(const QString &name, int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    const QString path = vymtest::testRoot() + "/" + name;
    image.save(path);
    return path;
}

// The organisation is long on purpose of the ellipsis check, and "Eve Example" is the name the
// rename rows expect to see again when a change does not go through.
kx::engine::KXUserInfo sampleUser()
{
    kx::engine::KXUserInfo u;
    u.username = "eve";
    u.displayName = "Eve Example";
    u.org = "Vymora Research and Development Laboratories International";
    u.dept = "Platform";
    u.extraUserText = "Engineer";
    u.cellphone = "13800000000";
    u.email = "eve@example.test";
    u.telephone = "010-1234";
    return u;
}

} // namespace

// The dialogs read the user from the login manager, a singleton shared by the tests, and reach the
// engine through vymtest::homeActions(). A test creates its RecordingActions before the dialog,
// sets the answers it should give, drives the widgets and then reads the recorded calls. Engine
// replies are played by calling the dialog's slots directly. Pictures load on another thread, so
// the tests poll for them instead of reading the result at once.
class TestHomeProfile : public QObject
{
    Q_OBJECT

    CLoginManager *login() { return CLoginManager::getInstance(); }

private slots:
    // Runs once, before the first test. The configuration helper is a singleton that has to exist
    // before a test asks it for the avatar path, and mkpath() also succeeds when the directory is
    // already there.
    void initTestCase()
    {
        CUserConfigUtils::initInstance(QFile::encodeName(QCoreApplication::applicationFilePath()).constData());
        QDir().mkpath(CUserConfigUtils::getUserConfigPath());
    }

    // Runs before each test and each data row, which undoes changes such as cleared feature flags
    // or the server version set to "7.2.0". The whole user record is assigned first; doing that
    // after the single fields would wipe the prefix, token, version and flags.
    void init()
    {
        login()->m_loginStatus = enums::LoggedIn;
        login()->m_userInfo = sampleUser();
        login()->m_userInfo.customizedH5UrlPrefix = "https://s.example/h5";
        login()->m_userInfo.token = "T0K";
        login()->m_userInfo.sarvelVersion = "1.7.0.0";
        auto &f = login()->m_userInfo.featureSupport;
        f.passwordChangeEnabled = true;
        f.sitenameIsChangeable = true;
        f.visitSelfServicePortal = true;
    }

    // --- profile -------------------------------------------------------------------

    void rowsFromEngineOrStored()
    {
        RecordingActions actions;
        actions.haveUserInfo = true;
        actions.userInfo = sampleUser();
        // Only the display name differs from the stored user, so that row tells which source was
        // used.
        actions.userInfo.displayName = "From Engine";
        {
            CMyInfoDlg dlg(vymtest::signInModel(), vymtest::homeActions());
            QCOMPARE(dlg.m_pLblDisplayName->text(), QString("From Engine"));
            QCOMPARE(dlg.m_pLblAccountContent->text(), QString("eve"));
            QCOMPARE(dlg.m_pLblTitleContent->text(), QString("Engineer"));
            QCOMPARE(dlg.m_pLblMobileContent->text(), QString("13800000000"));
            QCOMPARE(dlg.m_pLblEmailContent->text(), QString("eve@example.test"));
            QCOMPARE(dlg.m_pLblTelephoneContent->text(), QString("010-1234"));
        }
        actions.haveUserInfo = false;
        CMyInfoDlg dlg(vymtest::signInModel(), vymtest::homeActions());
        QCOMPARE(dlg.m_pLblDisplayName->text(), QString("Eve Example"));
        // The dialog has to be on screen for this part, as the organisation is shortened to the
        // room it gets. The check polls because the shortened text may come after the window is
        // exposed.
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        // A long organisation ends in an ellipsis.
        QTRY_VERIFY(dlg.m_pLblOrganizationContent->text().endsWith(QChar(0x2026)));
        QCOMPARE(dlg.m_pLblDepartmentContent->text(), QString("Platform"));
    }

    // The mixed row shows that one flag can be on while the other two are off.
    void entriesByFlags_data()
    {
        QTest::addColumn<bool>("password");
        QTest::addColumn<bool>("rename");
        QTest::addColumn<bool>("portal");
        QTest::newRow("all") << true << true << true;
        QTest::newRow("none") << false << false << false;
        QTest::newRow("portal only") << false << false << true;
    }
    // The flags are set before the dialog is built. The dialog is not shown, so isVisible() would
    // be false for any entry; isHidden() tells whether the entry itself was hidden.
    void entriesByFlags()
    {
        QFETCH(bool, password);
        QFETCH(bool, rename);
        QFETCH(bool, portal);
        auto &f = login()->m_userInfo.featureSupport;
        f.passwordChangeEnabled = password;
        f.sitenameIsChangeable = rename;
        f.visitSelfServicePortal = portal;
        RecordingActions actions;
        CMyInfoDlg dlg(vymtest::signInModel(), vymtest::homeActions());
        QCOMPARE(!dlg.m_pWgtChangePassword->isHidden(), password);
        QCOMPARE(!dlg.m_pBtnChange->isHidden(), rename);
        QCOMPARE(!dlg.m_pWgtSelfService->isHidden(), portal);
    }

    // "accepted" is the engine's answer, "calls" the exact requests expected and "shown" the name
    // on the label afterwards. The two alert rows have accepted set to true, so it is the dialog's
    // own check that stops them before the engine is asked. Blanks alone end the editing quietly,
    // with neither an alert nor a request.
    void rename_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("alert");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<QString>("shown");
        QTest::newRow("32 chars") << QString(32, 'n') << true << false
                                  << QStringList{"changeDisplayName(" + QString(32, 'n') + ")"} << QString(32, 'n');
        QTest::newRow("trimmed") << "  Eve B  " << true << false << QStringList{"changeDisplayName(Eve B)"} << "Eve B";
        QTest::newRow("refused by engine") << "Eve C" << false << false << QStringList{"changeDisplayName(Eve C)"}
                                           << "Eve Example";
        QTest::newRow("33 chars") << QString(33, 'n') << true << true << QStringList() << "Eve Example";
        QTest::newRow("percent") << "100%" << true << true << QStringList() << "Eve Example";
        QTest::newRow("blanks only") << "   " << true << false << QStringList() << "Eve Example";
    }
    // Types a name, confirms it with Return and checks the outcome. An accepted name, a refusal by
    // the engine and blanks all leave edit mode; a name of invalid format keeps it open.
    void rename()
    {
        QFETCH(QString, typed);
        QFETCH(bool, accepted);
        QFETCH(bool, alert);
        RecordingActions actions;
        actions.renameAccepted = accepted;
        CMyInfoDlg dlg(vymtest::signInModel(), vymtest::homeActions());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.m_pBtnChange->click();
        QVERIFY(dlg.isEditing());
        QCOMPARE(dlg.m_pNameEdit->objectName(), QString("m_newNameEdit"));
        QCOMPARE(dlg.m_pNameEdit->text(), QString("Eve Example"));
        dlg.m_pNameEdit->setText(typed);
        QString shownAlert;
        bool modalDuringAlert = false;
        // The watcher has to exist before the key is pressed, since it closes the alert that the
        // key brings up. Whether the dialog reports a modal child is noted inside the callback,
        // while the alert is still open.
        AlertWatcher watcher([&](AlertDlg *box) {
            shownAlert = box->form()->m_alertContent->text();
            modalDuringAlert = dlg.hasModalChild();
            box->reject();
        });
        QTest::keyClick(dlg.m_pNameEdit, Qt::Key_Return);
        // Leaves the event loop time to deliver an alert or a late second request before the
        // results are compared.
        QTest::qWait(50);
        QCOMPARE(watcher.fired(), alert);
        QTEST(actions.calls, "calls");
        QTEST(dlg.m_pLblDisplayName->text(), "shown");
        if (alert) {
            QCOMPARE(shownAlert, QString("Invalid input format"));
            QVERIFY(modalDuringAlert);
            QVERIFY(dlg.isEditing());
            // After the alert the field holds the old name again, not the rejected text.
            QCOMPARE(dlg.m_pNameEdit->text(), QString("Eve Example"));
        } else {
            QVERIFY(!dlg.isEditing());
        }
    }

    // A click beside the field confirms the name just as Return does. The whole call list is
    // compared, so a rename sent twice would fail the test.
    void renameEndsOnceOnClickOutside()
    {
        RecordingActions actions;
        CMyInfoDlg dlg(vymtest::signInModel(), vymtest::homeActions());
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        dlg.m_pBtnChange->click();
        dlg.m_pNameEdit->setText("Eve D");
        // The point lies in the dialog but away from the name field.
        QTest::mouseClick(&dlg, Qt::LeftButton, Qt::NoModifier, QPoint(150, 300));
        QTest::qWait(50);
        QCOMPARE(actions.calls, QStringList{"changeDisplayName(Eve D)"});
        QVERIFY(!dlg.isEditing());
    }

    // The dialog is created on the heap because logging out ends with its deletion; an object on
    // the stack would be destroyed a second time at the end of the scope.
    void portalAndPasswordAndLogout()
    {
        RecordingActions actions;
        auto *dlg = new CMyInfoDlg(vymtest::signInModel(), vymtest::homeActions());
        QPointer<CMyInfoDlg> guard(dlg);
        QSignalSpy closed(dlg, &CMyInfoDlg::signal_close);
        emit dlg->m_pWgtSelfService->signal_clicked();
        // The version changes while the dialog is open, and the second address follows it. The
        // address must therefore be built at the click, not kept from the constructor.
        login()->m_userInfo.sarvelVersion = "7.2.0";
        emit dlg->m_pWgtSelfService->signal_clicked();
        emit dlg->m_pWgtChangePassword->signal_clicked();
        QVERIFY(!dlg->hasModalChild());
        dlg->show();
        dlg->m_pBtnLogout->click();
        QCOMPARE(actions.calls, (QStringList{"openUrl(https://s.example/h5/meeting/#/login?token=T0K)",
                                              "openUrl(https://s.example/h5/mymeetings/?token=T0K)",
                                              "runPasswordChange", "logout"}));
        QCOMPARE(closed.count(), 1);
        // Polled, because the deletion may wait for the event loop.
        QTRY_VERIFY(guard.isNull());
    }

    // --- crop area -------------------------------------------------------------------

    void cropZoomSteps()
    {
        CPictureEditWidget area;
        area.setFixedSize(230, 230);
        area.show();
        // The spy is attached before loading starts, so the signal cannot be missed.
        QSignalSpy loaded(&area, &CPictureEditWidget::sigPictureLoaded);
        QVERIFY(area.loadPicture(writePicture("zoom.png", 200, 100, Qt::red)));
        // Read on the picture thread.
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, kPictureWait);
        QCOMPARE(loaded.first().first().toBool(), true);
        QCOMPARE(area.pictureRect(), QRect(15, 65, 200, 100));
        // Sends one wheel event straight to the area; 120 is the usual angle delta of one notch,
        // positive for zooming in.
        auto wheel = [&](int delta, QPoint at) {
            QWheelEvent e(at, area.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
            QApplication::sendEvent(&area, &e);
        };
        wheel(120, QPoint(115, 115));
        QCOMPARE(area.pictureRect(), QRect(5, 60, 220, 110));
        // 220 x 110 times 0.9 is 198 x 99, not the original 200 x 100, so a notch in and a notch
        // out do not cancel. The top is (230 - 99) / 2 = 65.5, cut to 65.
        wheel(-120, QPoint(115, 115));
        QCOMPARE(area.pictureRect(), QRect(16, 65, 198, 99));
        // Zooming out stops before the width would fall below 100.
        for (int i = 0; i < 20; ++i)
            wheel(-120, QPoint(0, 0));
        // With fractions cut off the width runs 198, 178, 160, 144, 129, 116, 104, and the next
        // step would give 93. Twenty notches are thus more than enough to reach the limit. The
        // second check proves that zooming did not stop too early.
        QVERIFY(area.pictureRect().width() >= 100);
        QVERIFY(int(area.pictureRect().width() * 0.9) < 100);
        // A blank path and a missing file are refused at once by the return value, with no need to
        // wait for the signal.
        QVERIFY(!area.loadPicture("   "));
        QVERIFY(!area.loadPicture(writePicture("empty.txt", 1, 1, Qt::red) + ".missing"));
    }

    // Moves a photo far larger than the area, and counts how often it is scaled while doing so.
    void cropDragsWithLeftButtonOnly()
    {
        CPictureEditWidget area;
        area.setFixedSize(230, 230);
        area.show();
        QVERIFY(QTest::qWaitForWindowExposed(&area));
        QVERIFY(area.getPixmap().isNull());
        QSignalSpy loaded(&area, &CPictureEditWidget::sigPictureLoaded);
        QVERIFY(area.loadPicture(writePicture("drag.png", 4000, 3000, Qt::blue)));
        QTRY_COMPARE_WITH_TIMEOUT(loaded.count(), 1, kPictureWait);
        // Shown at its own size, whatever size it is kept at.
        QCOMPARE(area.pictureRect().size(), QSize(4000, 3000));
        // Painting once before the count is read gets the first scaling out of the way, so that a
        // later rise could come only from what follows.
        area.repaint();
        const int scaled = area.scaleCount();
        QTest::mousePress(&area, Qt::RightButton, Qt::NoModifier, QPoint(10, 10));
        QTest::mouseMove(&area, QPoint(50, 50));
        QTest::mouseRelease(&area, Qt::RightButton, Qt::NoModifier, QPoint(50, 50));
        const QRect before = area.pictureRect();
        QTest::mousePress(&area, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
        // Twenty moves of (1, 2) add up to the expected (20, 40). The events are built by hand so
        // that they carry the left button as held, and the repaint after each one forces the
        // painting in which a new scaling would show.
        for (int i = 1; i <= 20; ++i) {
            QMouseEvent move(QEvent::MouseMove, QPointF(10 + i, 10 + 2 * i), Qt::NoButton, Qt::LeftButton,
                             Qt::NoModifier);
            QApplication::sendEvent(&area, &move);
            area.repaint();
        }
        // Released where the last move ended, (10 + 20, 10 + 40), so the release adds no distance.
        QTest::mouseRelease(&area, Qt::LeftButton, Qt::NoModifier, QPoint(30, 50));
        QCOMPARE(area.pictureRect().topLeft(), before.topLeft() + QPoint(20, 40));
        // Dragging a large photo never scales it again.
        QCOMPARE(area.scaleCount(), scaled);
        // Dragged far out: the uncovered square uploads as white.
        QTest::mousePress(&area, Qt::LeftButton, Qt::NoModifier, QPoint(0, 0));
        // A centred 4000 x 3000 picture starts near (-1885, -1385). The first drag adds (20, 40)
        // and this one (5000, 5000), which puts its corner near (3135, 3655), well outside the 230
        // x 230 square.
        QMouseEvent far(QEvent::MouseMove, QPointF(5000, 5000), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&area, &far);
        const QImage crop = area.getPixmap().toImage();
        QCOMPARE(crop.size(), QSize(230, 230));
        QCOMPARE(QColor(crop.pixel(5, 5)), QColor(Qt::white));
    }

    // --- avatar dialog ---------------------------------------------------------------

    void uploadSucceedsAndReplacesAvatar()
    {
        const QString avatar = CUserConfigUtils::getInstance()->getHeadPicPath();
        // Removed first, so that an avatar found at the end must come from this upload.
        QFile::remove(avatar);
        RecordingActions actions;
        CMyHeadpicDlg dlg(vymtest::signInModel(), vymtest::homeActions());
        const QString picture = writePicture("pick.png", 300, 300, Qt::darkGreen);
        // Stands in for the file picker, which would otherwise wait for a user.
        dlg.m_chooseFile = [&](QWidget *) { return picture; };
        dlg.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dlg));
        QVERIFY(!dlg.m_pBtnUpload->isEnabled());
        dlg.m_pBtnOpen->click();
        // Upload waits for the picture, read on the picture thread.
        QTRY_VERIFY_WITH_TIMEOUT(dlg.m_pBtnUpload->isEnabled(), kPictureWait);
        dlg.m_pBtnUpload->click();
        QCOMPARE(actions.calls, QStringList{"uploadUserImage"});
        QCOMPARE(actions.uploadedPath, CMyHeadpicDlg::uploadFilePath());
        QVERIFY(QFile::exists(actions.uploadedPath));
        // Until the engine answers, the button shows that it is waiting, and neither another
        // picture nor a cancel is possible.
        QVERIFY(dlg.m_pBtnUpload->waiting());
        QVERIFY(!dlg.m_pBtnOpen->isEnabled());
        QVERIFY(!dlg.m_pBtnCancel->isEnabled());

        // The home window's and the profile panel's avatars follow the upload.
        login()->m_bAvatarDownloadedOk = false;
        CHomeDlg home(nullptr, vymtest::signInModel(), kx_app::models::CCallController::getInstance(),
                      kx_app::models::CKXSdkManager::m_pInstance, vymtest::homeActions());
        home.slotOnAvatarDownloadedOk();
        CMyInfoDlg info(vymtest::signInModel(), vymtest::homeActions());
        info.slotOnAvatarDownloadedOk();
        // Loads still under way have to finish before the two pictures are taken. One arriving
        // later would change a label by itself and let the comparisons below pass without the
        // upload.
        QTRY_COMPARE_WITH_TIMEOUT(kx_app::helpers::picturesInFlight(), 0, kPictureWait);
        const QImage homeBefore = home.avatarLabel()->pixmap(Qt::ReturnByValue).toImage();
        const QImage infoBefore = info.m_pLblAvatar->pixmap(Qt::ReturnByValue).toImage();
        // The dialog does not know the other windows: it makes the login manager emit this signal
        // once, and they reload the avatar from that.
        QSignalSpy avatars(login(), &CLoginManager::sigAvatarDownloadedOk);
        QString text;
        AlertWatcher watcher([&](AlertDlg *box) {
            text = box->form()->m_alertContent->text();
            box->accept();
        });
        dlg.slot_UploadUserImageComplete(QFile::encodeName(actions.uploadedPath).toStdString());
        QCOMPARE(text, QString("Upload picture succeeded."));
        QCOMPARE(avatars.count(), 1);
        QTRY_VERIFY_WITH_TIMEOUT(home.avatarLabel()->pixmap(Qt::ReturnByValue).toImage() != homeBefore, kPictureWait);
        QTRY_VERIFY_WITH_TIMEOUT(info.m_pLblAvatar->pixmap(Qt::ReturnByValue).toImage() != infoBefore, kPictureWait);
        // What is stored is the crop, as large as the crop area, and not the 300 x 300 picture
        // that was chosen. The temporary upload file has to be gone afterwards.
        QCOMPARE(QImage(avatar).size(), dlg.widget->size());
        QVERIFY(!QFile::exists(CMyHeadpicDlg::uploadFilePath()));
        QCOMPARE(dlg.result(), int(QDialog::Accepted));
    }

    // "refused" fails within the click itself, "error" arrives later through the error slot, and
    // "copy" is a reported success whose file is missing.
    void uploadFailures_data()
    {
        QTest::addColumn<QString>("road");
        QTest::newRow("adapter refuses") << "refused";
        QTest::newRow("engine error") << "error";
        QTest::newRow("copy fails") << "copy";
    }
    void uploadFailures()
    {
        QFETCH(QString, road);
        const QString avatar = CUserConfigUtils::getInstance()->getHeadPicPath();
        writePicture("old.png", 10, 10, Qt::yellow);
        QFile::remove(avatar);
        // QFile::copy() does not overwrite an existing file, hence the removal just before.
        QVERIFY(QFile::copy(vymtest::testRoot() + "/old.png", avatar));
        // The old avatar's bytes are kept in memory to show later that a failed upload left the
        // file untouched.
        const QByteArray oldBytes = [&] {
            QFile f(avatar);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        // A file named by the engine that is not ours stays.
        const QString foreign = writePicture("foreign.png", 5, 5, Qt::black);

        RecordingActions actions;
        // Has to be set before the click, because the refusal is the return value of the upload
        // request.
        actions.uploadAccepted = road != "refused";
        CMyHeadpicDlg dlg(vymtest::signInModel(), vymtest::homeActions());
        const QString picture = writePicture("pick2.png", 300, 300, Qt::cyan);
        dlg.m_chooseFile = [&](QWidget *) { return picture; };
        dlg.show();
        dlg.m_pBtnOpen->click();
        QTRY_VERIFY_WITH_TIMEOUT(dlg.m_pBtnUpload->isEnabled(), kPictureWait);
        QString text;
        AlertWatcher watcher([&](AlertDlg *box) {
            text = box->form()->m_alertContent->text();
            box->accept();
        });
        dlg.m_pBtnUpload->click();
        if (road == "error") {
            kx::engine::KXError other;
            other.action = "getUserInfo";
            // An error that belongs to another action must not end the upload; the dialog tells
            // them apart by the action name.
            dlg.slotOnError(other);
            QVERIFY(dlg.isUploading());
            kx::engine::KXError err;
            err.action = "uploadUserImage";
            err.code = 1405;
            dlg.slotOnError(err);
        } else if (road == "copy") {
            // A reported file that does not exist brings up no alert.
            dlg.slot_UploadUserImageComplete((vymtest::testRoot() + "/missing.jpg").toStdString());
            QVERIFY(!watcher.fired());
            dlg.slot_UploadUserImageComplete(foreign.toStdString());
        }
        if (road != "copy")
            QCOMPARE(text, QString("Upload picture failed."));
        QVERIFY(!dlg.isUploading());
        QVERIFY(dlg.m_pBtnUpload->isEnabled() || road == "copy");
        QVERIFY(dlg.isVisible() || road == "copy");
        // The dialog may clean up its own temporary file but must not delete a file merely because
        // the engine named it.
        QVERIFY(QFile::exists(foreign));
        if (road != "copy") {
            QFile f(avatar);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), oldBytes);
            QVERIFY(!QFile::exists(CMyHeadpicDlg::uploadFilePath()));
        }
    }

    // A missing source and an empty path both return false, and the target must still hold its old
    // content. Deleting the target before the source is known to be usable would break this.
    void replaceKeepsOldOnFailure()
    {
        const QString target = vymtest::testRoot() + "/target.jpg";
        QFile::remove(target);
        {
            // The inner scope closes the file, so "old" is on disk before the replacement is
            // tried.
            QFile f(target);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("old");
        }
        QVERIFY(!replaceAvatarFile(vymtest::testRoot() + "/none.jpg", target));
        QVERIFY(!replaceAvatarFile(QString(), target));
        QFile f(target);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("old"));
    }

    // An empty path from the picker means that the user cancelled. Upload is then disabled
    // although the earlier picture stays loaded in the crop area.
    void cancelOpenDisablesUpload()
    {
        RecordingActions actions;
        CMyHeadpicDlg dlg(vymtest::signInModel(), vymtest::homeActions());
        const QString picture = writePicture("pick3.png", 300, 300, Qt::magenta);
        QString next = picture;
        // Captures next by reference, so clearing it below changes what the second click gets.
        dlg.m_chooseFile = [&](QWidget *) { return next; };
        dlg.m_pBtnOpen->click();
        QTRY_VERIFY_WITH_TIMEOUT(dlg.m_pBtnUpload->isEnabled(), kPictureWait);
        next.clear();
        dlg.m_pBtnOpen->click();
        QVERIFY(!dlg.m_pBtnUpload->isEnabled());
        QVERIFY(dlg.widget->isLoaded());
    }

    // --- looks -----------------------------------------------------------------------

    void screenshots()
    {
        RecordingActions actions;
        for (double s : {1.0, 1.5}) {
            // One fixed decimal gives the tags "1.0" and "1.5", which keep the files of the two
            // scales apart.
            const QString tag = QString::number(s, 'f', 1);
            {
                Scaled<CMyInfoDlg> dlg(vymtest::signInModel(), vymtest::homeActions());
                dlg.show();
                QVERIFY(QTest::qWaitForWindowExposed(&dlg));
                dlg.setScaleForTest(s);
                QTest::qWait(50);
                QVERIFY(!vymtest::saveScreenshot(&dlg, "home_profile_dialog_" + tag).isEmpty());
                dlg.m_pBtnChange->click();
                QTest::qWait(50);
                QVERIFY(!vymtest::saveScreenshot(&dlg, "home_profile_dialog_rename_" + tag).isEmpty());
            }
            {
                Scaled<CMyHeadpicDlg> dlg(vymtest::signInModel(), vymtest::homeActions());
                dlg.show();
                QVERIFY(QTest::qWaitForWindowExposed(&dlg));
                dlg.setScaleForTest(s);
                QTest::qWait(50);
                QVERIFY(!vymtest::saveScreenshot(&dlg, "home_avatar_dialog_empty_" + tag).isEmpty());
                const QString picture = writePicture("shot.png", 400, 300, QColor("#ff9a3c"));
                dlg.m_chooseFile = [&](QWidget *) { return picture; };
                dlg.m_pBtnOpen->click();
                // Waits for the picture thread, as the shot would otherwise show the area still
                // empty.
                QTRY_VERIFY_WITH_TIMEOUT(dlg.widget->isLoaded(), kPictureWait);
                QTest::qWait(50);
                QVERIFY(!vymtest::saveScreenshot(&dlg, "home_avatar_dialog_loaded_" + tag).isEmpty());
            }
        }
    }
};

// Unlike the logic tests, these build widgets, so this macro creates the application object they
// need before the tests run.
QTEST_MAIN(TestHomeProfile)
#include "tst_home_profile.moc"
