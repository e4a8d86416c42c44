/*
 * Shows a picture code fetched through the engine and signs in with the text the user types for
 * it. Each fetch gets a request number on the GUI thread, runs on a pool of one thread that calls
 * the engine and decodes the image, and returns through the event loop to showPicture, which drops
 * it if a newer request exists. The last accepted picture is kept unscaled, so that a change of
 * scale can draw it again without another fetch. The constructor fetches nothing: the first
 * picture needs a call to refreshVerifyCode or slotOnGetVerificationCode.
 */
#include "views/login/forms/logintwofactorgraphicauthenticationform.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPointer>
#include <QTimer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <vector>

#include "app/linguist.h"
#include "engine/kxsdkmanager.h"
#include "helpers/pictureloader.h"
#include "views/login/loginflow.h"

namespace kx_app::views {

using models::CKXSdkManager;

namespace {
const char *const kStyle = ":/resources/qss/login/login-two-factor-graphic-authentication-form.qss";
}

CLoginTwoFactorGraphicAuthenticationForm::CLoginTwoFactorGraphicAuthenticationForm(
    const models::CKXSdkManagerRef &engine, QWidget *parent)
    : CBaseScaleWgt(parent), m_engine(engine)
{
    setObjectName(QStringLiteral("CLoginTwoFactorGraphicAuthenticationForm"));
    resize(374, 502);
    // One thread makes the fetches run one after another in the order they were asked for, so the
    // newest request is also the last to reach the engine.
    m_fetchPool.setMaxThreadCount(1);
    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);
    m_pLblAccountSecurityTip = new QLabel(this);
    m_pLblAccountSecurityTip->setObjectName(QStringLiteral("m_pLblAccountSecurityTip"));
    m_pLblAccountSecurityTip->setMinimumHeight(25);
    verticalLayout->addWidget(m_pLblAccountSecurityTip);

    auto *horizontalLayout = new QHBoxLayout;
    horizontalLayout->setContentsMargins(0, 5, 20, 10);
    auto *verticalWidget = new QWidget(this);
    verticalWidget->setObjectName(QStringLiteral("verticalWidget"));
    // Right-to-left order puts the label at the right end of this wrapper. Children inherit the
    // direction, so the label is set back to left-to-right below; otherwise its AlignLeft would be
    // mirrored.
    verticalWidget->setLayoutDirection(Qt::RightToLeft);
    auto *horizontalLayout_2 = new QHBoxLayout(verticalWidget);
    horizontalLayout_2->setSpacing(0);
    horizontalLayout_2->setContentsMargins(10, 0, 0, 1);
    m_pLblGraphicCode = new QLabel(verticalWidget);
    m_pLblGraphicCode->setObjectName(QStringLiteral("m_pLblGraphicCode"));
    m_pLblGraphicCode->setLayoutDirection(Qt::LeftToRight);
    m_pLblGraphicCode->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // This minimum is also the smallest area that fitCodePicture scales a picture to.
    m_pLblGraphicCode->setMinimumSize(120, 35);
    m_pLblGraphicCode->setMaximumWidth(120);
    horizontalLayout_2->addWidget(m_pLblGraphicCode);
    horizontalLayout->addWidget(verticalWidget);
    auto *verticalLayout_3 = new QVBoxLayout;
    verticalLayout_3->setContentsMargins(10, 0, 0, 0);
    m_pBtnChangeOneGraphicCode = new QPushButton(this);
    m_pBtnChangeOneGraphicCode->setObjectName(QStringLiteral("m_pBtnChangeOneGraphicCode"));
    m_pBtnChangeOneGraphicCode->setMinimumSize(150, 30);
    m_pBtnChangeOneGraphicCode->setCursor(Qt::PointingHandCursor);
    verticalLayout_3->addWidget(m_pBtnChangeOneGraphicCode);
    horizontalLayout->addLayout(verticalLayout_3);
    horizontalLayout->addSpacerItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    verticalLayout->addLayout(horizontalLayout);

    m_pEditVerificationCode = new QLineEdit(this);
    m_pEditVerificationCode->setObjectName(QStringLiteral("m_pEditVerificationCode"));
    m_pEditVerificationCode->setMinimumHeight(32);
    verticalLayout->addWidget(m_pEditVerificationCode);
    verticalLayout->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Minimum, QSizePolicy::Fixed));
    m_pBtnOk = new QPushButton(this);
    m_pBtnOk->setObjectName(QStringLiteral("m_pBtnOk"));
    m_pBtnOk->setMinimumHeight(40);
    m_pBtnOk->setCursor(Qt::PointingHandCursor);
    verticalLayout->addWidget(m_pBtnOk);
    verticalLayout->addStretch();

    retranslateUi();
    connect(m_pBtnOk, &QPushButton::clicked, this, &CLoginTwoFactorGraphicAuthenticationForm::slotOnBtnOkClicked);
    connect(m_pEditVerificationCode, &QLineEdit::returnPressed, this,
            &CLoginTwoFactorGraphicAuthenticationForm::slotOnBtnOkClicked);
    connect(m_pEditVerificationCode, &QLineEdit::textChanged, this,
            &CLoginTwoFactorGraphicAuthenticationForm::slotOnTextChanged);
    connect(m_pBtnChangeOneGraphicCode, &QPushButton::clicked, this,
            &CLoginTwoFactorGraphicAuthenticationForm::slotOnGetVerificationCode);
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CLoginTwoFactorGraphicAuthenticationForm::slotOnLanguageChanged);
    slotOnTextChanged();
}

CLoginTwoFactorGraphicAuthenticationForm::~CLoginTwoFactorGraphicAuthenticationForm()
{
    // A fetch still waiting on the engine finishes before the page goes.
    m_fetchPool.waitForDone();
}

void CLoginTwoFactorGraphicAuthenticationForm::retranslateUi()
{
    m_pLblAccountSecurityTip->setText(tr("Please input verification code."));
    m_pBtnChangeOneGraphicCode->setText(tr("Change One"));
    m_pBtnOk->setText(tr("OK"));
}

void CLoginTwoFactorGraphicAuthenticationForm::refreshVerifyCode()
{
    m_pEditVerificationCode->clear();
    slotOnGetVerificationCode();
}

void CLoginTwoFactorGraphicAuthenticationForm::updateScale(double scale)
{
    m_scale = scale;
    setScaledStyle(QString::fromLatin1(kStyle));
    // The zero timer lets layout events already queued by the new style run before the label is
    // measured. With the form as its context, the call is dropped if the form is destroyed first.
    QTimer::singleShot(0, this, &CLoginTwoFactorGraphicAuthenticationForm::fitCodePicture);
}

// Only the button is refreshed here; the typed text and the picture stay as they were until
// refreshVerifyCode is called.
void CLoginTwoFactorGraphicAuthenticationForm::showEvent(QShowEvent *event)
{
    slotOnTextChanged();
    CBaseScaleWgt::showEvent(event);
}

void CLoginTwoFactorGraphicAuthenticationForm::slotOnGetVerificationCode()
{
    qInfo() << "CLoginTwoFactorGraphicAuthenticationForm::slotOnGetVerificationCode";
    m_pLblGraphicCode->clear();
    // The kept picture is dropped together with the label's, so a change of scale during the fetch
    // cannot draw the old code again.
    m_codePicture = QPixmap();
    // Paints the emptied label at once, before the listeners of the signal below run.
    m_pLblGraphicCode->repaint();
    emit sigBeginGetGraphicCode();
    // Marks every earlier request as out of date. The counter is touched only on the GUI thread
    // and the task gets a copy, so no lock is needed.
    const int request = ++m_request;
    m_bFetching = true;
    // Becomes null when the form is destroyed; the task only carries it along, and it is tested
    // back on the GUI thread.
    QPointer<CLoginTwoFactorGraphicAuthenticationForm> self(this);
    // The pool reads the reference it was handed (it follows the adapter and
    // outlives the form), never the form's member after the form has gone.
    const models::CKXSdkManagerRef *engine = &m_engine;
    QtConcurrent::run(&m_fetchPool, [self, request, engine] {
        // A QImage may be filled on a pool thread, whereas a QPixmap belongs to the GUI thread, so
        // the conversion waits for showPicture.
        QImage picture;
        // Without an engine the image stays null but is still delivered, so the fetch ends in the
        // usual way.
        if (CKXSdkManager *sdk = *engine) {
            // The buffer takes 3145728 bytes, 3 MiB, so it lives on the heap rather than on the
            // pool thread's stack. It starts zeroed, so whatever the engine leaves unwritten reads
            // as zero.
            std::vector<char> buffer(kBufferSize, '\0');
            sdk->getTwoFactorGraphicAuthCode("graphic", buffer.data(), kBufferSize);
            QByteArray bytes = loginflow::decodePictureCode(buffer.data(), int(buffer.size()));
            // The server's picture: its header is checked before it is decoded,
            // here on the pool rather than on the GUI thread.
            QBuffer device(&bytes);
            // The device reads straight from bytes, which therefore has to stay alive and
            // unchanged until readPicture returns.
            device.open(QIODevice::ReadOnly);
            const helpers::PictureRead read = helpers::readPicture(&device, QSize(kMaxCodeSide, kMaxCodeSide));
            if (read.ok())
                picture = read.image;
            else if (!bytes.isEmpty())
                qInfo().noquote() << "picture code refused:" << read.why;
        }
        // Posted to the application object, the lambda runs on the GUI thread. The form is
        // destroyed there too, so it cannot vanish between the test of self and the call.
        QMetaObject::invokeMethod(
            qApp, [self, request, picture] {
                if (self)
                    self->showPicture(request, picture);
            },
            Qt::QueuedConnection);
    });
}

void CLoginTwoFactorGraphicAuthenticationForm::showPicture(int request, const QImage &picture)
{
    // With two quick clicks, request 1 returns while m_request is 2 and is dropped: the fetching
    // flag stays set and no end signal is sent. Request 2 then matches and ends the fetch. Two
    // begin signals can thus be followed by a single end signal, so listeners must not count them
    // in pairs.
    if (request != m_request)
        return; // a newer fetch is under way
    m_bFetching = false;
    if (!picture.isNull()) {
        m_codePicture = QPixmap::fromImage(picture);
        fitCodePicture();
    } else {
        qInfo() << "no valid picture code";
    }
    // Sent for a failed fetch as well, in which case the label simply stays empty.
    emit sigEndGetGraphicCode();
}

void CLoginTwoFactorGraphicAuthenticationForm::fitCodePicture()
{
    // Drawn at the label's size once its layout has run at this scale: a
    // picture fitted to a label not yet grown would stay small.
    if (m_codePicture.isNull())
        return;
    // A label still smaller than its minimum, say 100 by 30, counts as 120 by 35.
    const QSize area = m_pLblGraphicCode->size().expandedTo(m_pLblGraphicCode->minimumSize());
    // Scaling starts from the kept original, so repeated changes of scale do not add up losses. In
    // an area of 120 by 35, a picture of 240 by 80 is limited by its height and becomes 105 by 35.
    m_pLblGraphicCode->setPixmap(m_codePicture.scaled(area, Qt::KeepAspectRatio, Qt::FastTransformation));
}

void CLoginTwoFactorGraphicAuthenticationForm::slotOnBtnOkClicked()
{
    qInfo() << "CLoginTwoFactorGraphicAuthenticationForm::slotOnBtnOkClicked";
    emit sigBeginLoginWithTwoFactorAuthCode();
    // The named byte array keeps the pointer from constData valid for the whole engine call.
    const QByteArray code = m_pEditVerificationCode->text().toUtf8();
    if (m_engine)
        m_engine->loginWithTwoFactorAuthCode(code.constData(), "graphic", 1);
}

void CLoginTwoFactorGraphicAuthenticationForm::slotOnTextChanged()
{
    m_pBtnOk->setEnabled(!m_pEditVerificationCode->text().isEmpty());
}

void CLoginTwoFactorGraphicAuthenticationForm::slotOnLanguageChanged()
{
    retranslateUi();
}

} // namespace kx_app::views
