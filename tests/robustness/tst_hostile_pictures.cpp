// Pictures built to hurt, on every road that decodes one: a PNG of a hundred
// kilobytes that claims 12000 x 12000 pixels, served by a hostile server as
// the peer picture of a ringing call, and chosen as one's avatar and as a
// feedback picture. Each road refuses it as a picture it cannot read (the
// overlay draws nothing, the avatar dialog says the file is no picture, the
// feedback dialog ignores it) instead of decoding it at full size on the GUI
// thread; an ordinary picture served the same way is drawn.

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QtTest>

#include "../models/modelsfixture.h"
#include "../views/home/recordingactions.h"
#include "../widgets/alerthelpers.h"
#include "custom_controls/waitingbutton.h"
#include "helpers/userconfigutils.h"
#include "models/callcontroller.h"
#include "signinmodel.h"
#include "testsupport.h"
#include "views/common/alertdlg.h"
#include "views/home/profile/myheadpicdlg.h"
#include "views/panels/calls/callinvitewidget.h"
#include "views/update/feedbackdlg.h"

using namespace kx_app::models;
using namespace kx_app::views;

class TstHostilePictures : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase();
    void peerPictureFromAHostileServer();
    void hostileAvatar();
    void hostileFeedbackPicture();

private:
    // Downloads a served picture as the peer picture and keeps a copy.
    QString download(const QString &name);
    modelstest::DevServer m_server;
    QString m_hostile;
};

void TstHostilePictures::initTestCase()
{
    modelstest::initStores();
    QVERIFY(m_server.start());
    QVERIFY(m_server.cmd("http picture huge.png 12000 12000 grey").startsWith("ok"));
    QVERIFY(m_server.cmd("http picture fine.png 300 200").startsWith("ok"));
}

QString TstHostilePictures::download(const QString &name)
{
    CCallController *cc = CCallController::getInstance();
    QSignalSpy done(cc, &CCallController::signal_downloadFinished);
    cc->setP2pImage(m_server.httpBase() + "/files/" + name);
    if (!QTest::qWaitFor([&] { return done.count() >= 2; }, 20000))
        return QString();
    const QString copy = vymtest::testRoot() + "/served-" + name;
    QFile::remove(copy);
    QFile::copy(cc->m_p2pImgPath, copy);
    return copy;
}

void TstHostilePictures::peerPictureFromAHostileServer()
{
    CCallController *cc = CCallController::getInstance();
    CallInviteWidget overlay(cc);
    overlay.resize(1280, 740);
    overlay.show();
    QVERIFY(QTest::qWaitForWindowExposed(&overlay));
    // A meeting invitation first: the default face is on the label.
    overlay.setInviteInfo(false, "Mallory", "1000001");
    QTRY_VERIFY(overlay.headImageLabel()->pixmap() && !overlay.headImageLabel()->pixmap()->isNull());
    const QImage before = overlay.headImageLabel()->pixmap()->toImage();
    overlay.setInviteInfo(true, "Mallory", "");
    m_hostile = download("huge.png");
    QVERIFY(!m_hostile.isEmpty());
    QVERIFY(QFileInfo(m_hostile).size() < 512 * 1024);
    // The download is done and reported: the overlay refused the picture and
    // its label keeps what it showed.
    QCOMPARE(overlay.headImagePath(), cc->m_p2pImgPath);
    QCOMPARE(overlay.shownHeadImage(), QString());
    QCoreApplication::processEvents();
    QCOMPARE(overlay.headImageLabel()->pixmap()->toImage(), before);
    QVERIFY(!vymtest::saveScreenshot(&overlay, "hostile_peer_picture_refused").isEmpty());

    // An ordinary picture from the same server is drawn.
    QVERIFY(!download("fine.png").isEmpty());
    QCOMPARE(overlay.shownHeadImage(), cc->m_p2pImgPath);
    QTRY_VERIFY(overlay.headImageLabel()->pixmap() && !overlay.headImageLabel()->pixmap()->isNull());
    QVERIFY(!vymtest::saveScreenshot(&overlay, "hostile_peer_picture_fine").isEmpty());
    cc->m_p2pImgPath.clear();
}

void TstHostilePictures::hostileAvatar()
{
    QVERIFY(!m_hostile.isEmpty());
    RecordingActions actions;
    CMyHeadpicDlg dlg(vymtest::signInModel(), vymtest::homeActions());
    dlg.m_chooseFile = [&](QWidget *) { return m_hostile; };
    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    QString text;
    AlertWatcher watcher([&](AlertDlg *box) {
        text = box->form()->m_alertContent->text();
        box->accept();
    });
    dlg.m_pBtnOpen->click();
    QTRY_VERIFY(watcher.fired());
    QTRY_COMPARE(text, QString("The file is not a picture."));
    QVERIFY(!dlg.m_pBtnUpload->isEnabled());
    QVERIFY(actions.calls.isEmpty());
}

void TstHostilePictures::hostileFeedbackPicture()
{
    QVERIFY(!m_hostile.isEmpty());
    FeedBackDlg dlg;
    dlg.show();
    // Ignored as a picture that does not load is.
    QVERIFY(!dlg.addImageFile(m_hostile));
    QCOMPARE(dlg.images().size(), 0);
    QCOMPARE(dlg.imageCounter()->text(), QString("0/6"));
}

QTEST_MAIN(TstHostilePictures)
#include "tst_hostile_pictures.moc"
