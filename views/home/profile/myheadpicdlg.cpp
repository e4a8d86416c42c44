/*
 * Lets the user pick a picture, crop it and upload the crop as the avatar. Opening a file starts a
 * load in the crop widget, and Upload stays disabled until that load reports success. Uploading
 * writes the crop to a temporary JPEG, locks the controls and hands the path to the actions
 * object. The engine later answers through its completion or error signal, and m_bUploading
 * decides whether this dialog takes the answer. On completion the avatar file is replaced first,
 * then the sign-in model is told and the dialog closes.
 */
#include "views/home/profile/myheadpicdlg.h"

#include <QBuffer>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSaveFile>
#include <QVBoxLayout>

#include "custom_controls/waitingbutton.h"
#include "engine/kxsdkmanager.h"
#include "helpers/userconfigutils.h"
#include "models/loginmanager.h"
#include "views/common/alertdlg.h"
#include "views/home/homeactions.h"
#include "views/home/profile/avatarfile.h"
#include "views/home/profile/pictureeditwidget.h"

namespace kx_app::views {

using custom_controls::CWaitingButton;
using helpers::CUserConfigUtils;

CMyHeadpicDlg::CMyHeadpicDlg(models::CLoginManager *login, CHomeActions *actions, QWidget *parent)
    : CBaseScaleDlg(parent), m_pLogin(login), m_pActions(actions)
{
    setObjectName(QStringLiteral("CMyHeadpicDlg"));
    resize(560, 512);
    auto *root = new QVBoxLayout(this);
    root->setObjectName(QStringLiteral("verticalLayout"));
    root->setSpacing(0);
    root->setContentsMargins(1, 1, 1, 1);

    auto *titlebar = new QFrame(this);
    titlebar->setObjectName(QStringLiteral("Titlebar"));
    titlebar->setFixedHeight(40);
    auto *tl = new QHBoxLayout(titlebar);
    tl->setSpacing(0);
    tl->setContentsMargins(0, 0, 0, 0);
    // Matches the 28 pixel close button on the other side, so the two equal stretches keep the
    // title in the middle of the bar.
    tl->addSpacing(28);
    tl->addStretch();
    titleName = new QLabel(tr("Photo"), titlebar);
    titleName->setObjectName(QStringLiteral("titleName"));
    titleName->setAlignment(Qt::AlignCenter);
    titleName->setMinimumWidth(50);
    tl->addWidget(titleName);
    tl->addStretch();
    m_pBtnClose = new QPushButton(titlebar);
    m_pBtnClose->setObjectName(QStringLiteral("m_pBtnClose"));
    m_pBtnClose->setFixedSize(28, 28);
    m_pBtnClose->setCursor(Qt::PointingHandCursor);
    tl->addWidget(m_pBtnClose);
    root->addWidget(titlebar);
    root->addSpacing(48);

    auto *cropRow = new QHBoxLayout;
    cropRow->setObjectName(QStringLiteral("horizontalLayout_3"));
    cropRow->addStretch();
    widget = new CPictureEditWidget(this);
    widget->setFixedSize(230, 230);
    cropRow->addWidget(widget);
    cropRow->addStretch();
    root->addLayout(cropRow);
    root->addSpacing(16);

    auto *openRow = new QHBoxLayout;
    openRow->setObjectName(QStringLiteral("horizontalLayout_5"));
    openRow->addStretch();
    m_pBtnOpen = new QPushButton(tr("Open"), this);
    m_pBtnOpen->setObjectName(QStringLiteral("m_pBtnOpen"));
    m_pBtnOpen->setFixedSize(104, 32);
    m_pBtnOpen->setCursor(Qt::PointingHandCursor);
    openRow->addWidget(m_pBtnOpen);
    openRow->addStretch();
    root->addLayout(openRow);
    root->addSpacing(10);

    auto *tipRow = new QHBoxLayout;
    tipRow->setObjectName(QStringLiteral("horizontalLayout_4"));
    tipRow->addSpacing(20);
    labeltips = new QLabel(tr("Best size 800x800 and within 1MB"), this);
    labeltips->setObjectName(QStringLiteral("labeltips"));
    labeltips->setAlignment(Qt::AlignCenter);
    labeltips->setFixedHeight(20);
    tipRow->addWidget(labeltips);
    tipRow->addSpacing(20);
    root->addLayout(tipRow);
    // Takes the spare height: margins, bars, rows and gaps add up to 454 of the 512 pixels, so 58
    // are left here and the button bar stays at the bottom.
    root->addStretch();

    auto *bottom = new QWidget(this);
    bottom->setObjectName(QStringLiteral("bottomWidget"));
    bottom->setFixedHeight(56);
    auto *bl = new QHBoxLayout(bottom);
    bl->setObjectName(QStringLiteral("horizontalLayout_2"));
    bl->setSpacing(0);
    bl->setContentsMargins(0, 0, 0, 0);
    bl->addStretch();
    m_pBtnCancel = new CWaitingButton(bottom);
    m_pBtnCancel->setObjectName(QStringLiteral("m_pBtnCancel"));
    m_pBtnCancel->setText(tr("Cancel"));
    m_pBtnCancel->setFixedSize(104, 32);
    m_pBtnCancel->setCursor(Qt::PointingHandCursor);
    bl->addWidget(m_pBtnCancel);
    bl->addSpacing(16);
    m_pBtnUpload = new CWaitingButton(bottom);
    m_pBtnUpload->setObjectName(QStringLiteral("m_pBtnUpload"));
    m_pBtnUpload->setText(tr("Upload"));
    m_pBtnUpload->setFixedSize(104, 32);
    m_pBtnUpload->setCursor(Qt::PointingHandCursor);
    bl->addWidget(m_pBtnUpload);
    bl->addSpacing(24);
    root->addWidget(bottom);

    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    m_dragAreaHeight = titlebar->height();
    setScaledStyle(QStringLiteral(":/resources/qss/home/my-headpic-dlg.qss"));

    // Close, Cancel and a finished upload all end in accept(), so the dialog's result code does
    // not tell whether the avatar changed.
    connect(m_pBtnClose, &QPushButton::clicked, this, &CMyHeadpicDlg::accept);
    connect(m_pBtnCancel, &QPushButton::clicked, this, &CMyHeadpicDlg::accept);
    // These signals come from the shared engine object, not from a request of this dialog, so both
    // slots check m_bUploading before acting.
    models::CKXSdkManager *sdk = &*models::CKXSdkManager::m_pInstance;
    connect(sdk, &models::CKXSdkManager::eventUploadUserImageComplete, this,
            &CMyHeadpicDlg::slot_UploadUserImageComplete);
    connect(sdk, &models::CKXSdkManager::eventError, this, &CMyHeadpicDlg::slotOnError);
    connect(m_pBtnOpen, &QPushButton::clicked, this, &CMyHeadpicDlg::on_m_pBtnOpen_clicked);
    connect(m_pBtnUpload, &QPushButton::clicked, this, &CMyHeadpicDlg::on_m_pBtnUpload_clicked);
    connect(widget, &CPictureEditWidget::sigPictureLoaded, this, &CMyHeadpicDlg::onPictureLoaded);
    m_pBtnUpload->setEnabled(false);
    disableDefaultButtons();

    m_chooseFile = [](QWidget *parent) {
        return QFileDialog::getOpenFileName(parent, tr("Open"), QDir::homePath(),
                                            QStringLiteral("JPG(*.jpg);;PNG(*.png)"));
    };
}

CMyHeadpicDlg::~CMyHeadpicDlg()
{
    qInfo() << "~CMyHeadpicDlg";
}

QString CMyHeadpicDlg::uploadFilePath()
{
    // The name is fixed, so each upload overwrites the file of the one before, and the completion
    // and error slots can find it again without storing the path.
    return CUserConfigUtils::getUserConfigPath() + QStringLiteral("/upload_avatar_temp.jpg");
}

void CMyHeadpicDlg::showEvent(QShowEvent *event)
{
    qInfo() << "kx_app::views::CMyHeadpicDlg::showEvent";
    m_scaleHelper.init(width(), height(), this);
    CBaseScaleDlg::showEvent(event);
    centerWindowOnScreen();
}

void CMyHeadpicDlg::hideEvent(QHideEvent *event)
{
    qInfo() << "kx_app::views::CMyHeadpicDlg::hideEvent";
    CBaseScaleDlg::hideEvent(event);
}

void CMyHeadpicDlg::onScreenChanged()
{
    setStyleSheet(QString());
    setScaledStyle(QStringLiteral(":/resources/qss/home/my-headpic-dlg.qss"));
    m_scaleHelper.rescale(m_scale, this);
}

void CMyHeadpicDlg::on_m_pBtnOpen_clicked()
{
    const QString file = m_chooseFile ? m_chooseFile(this) : QString();
    if (file.isEmpty()) {
        m_pBtnUpload->setEnabled(false);
        return;
    }
    // Upload waits for the picture; a file that is no picture (or too large
    // to decode) leaves what was shown before.
    m_pBtnUpload->setEnabled(false);
    // A false return means the header was refused at once and no signal follows. After true, the
    // result comes later through onPictureLoaded, so a choice is refused in one place or the
    // other, not in both.
    if (!widget->loadPicture(file))
        refusePicture();
}

void CMyHeadpicDlg::onPictureLoaded(bool ok)
{
    // A picture that arrives while an upload is running must not make the button clickable again;
    // hideWaitingDlg ends that state.
    if (ok)
        m_pBtnUpload->setEnabled(!m_bUploading);
    else
        refusePicture();
}

void CMyHeadpicDlg::refusePicture()
{
    m_pBtnUpload->setEnabled(false);
    AlertDlg::showAlert(this, tr("Prompt"), tr("The file is not a picture."));
}

void CMyHeadpicDlg::on_m_pBtnUpload_clicked()
{
    qInfo() << "kx_app::views::CMyHeadpicDlg::on_m_pBtnUpload_clicked";
    // Null until a first picture has loaded; nothing is written or locked in that case.
    const QPixmap crop = widget->getPixmap();
    if (crop.isNull())
        return;
    const QString path = uploadFilePath();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // Encoding into memory first gives the full JPEG length, so the write below can be compared
    // with it and a short write, as on a full disk, is treated as a failure.
    crop.save(&buffer, "JPG");
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size()) {
        qWarning() << "Failed to open:" << path;
        file.close();
        AlertDlg::showAlert(this, tr("Prompt"), tr("Upload picture failed."));
        return;
    }
    file.close();

    // Set before the upload call, because the completion and error slots ignore whatever arrives
    // while the flag is false.
    m_bUploading = true;
    m_pBtnUpload->startWaiting();
    m_pBtnClose->setEnabled(false);
    widget->setEnabled(false);
    m_pBtnOpen->setEnabled(false);
    // The completion replaces the avatar file: the dialog stays until it comes.
    m_pBtnCancel->setEnabled(false);
    // False is taken as an upload that did not start: the controls are unlocked and the temporary
    // file is removed here, without waiting for an engine signal.
    if (!m_pActions->uploadUserImage(path)) {
        hideWaitingDlg();
        QFile::remove(path);
        AlertDlg::showAlert(this, tr("Prompt"), tr("Upload picture failed."));
    }
}

// Undoes the locking done in on_m_pBtnUpload_clicked. It is shared by the refused start, the
// completion and the error, and clearing the flag makes the slots ignore further engine signals
// until the next upload. A control locked there must be unlocked here too.
void CMyHeadpicDlg::hideWaitingDlg()
{
    qInfo() << "kx_app::views::CMyHeadpicDlg::hideWaitingDlg";
    m_bUploading = false;
    m_pBtnClose->setEnabled(true);
    widget->setEnabled(true);
    m_pBtnOpen->setEnabled(true);
    m_pBtnCancel->setEnabled(true);
    m_pBtnUpload->stopWaiting();
}

void CMyHeadpicDlg::slot_UploadUserImageComplete(std::string szPath)
{
    // The engine's path is read in the system's local 8-bit encoding, not as UTF-8 by definition;
    // decoding it otherwise could spoil a path with non-ASCII characters.
    const QString source = QString::fromLocal8Bit(szPath.c_str());
    qInfo() << "kx_app::views::CMyHeadpicDlg::slot_UploadUserImageComplete" << source;
    if (!m_bUploading) {
        qWarning() << "No upload of this dialog is running";
        return;
    }
    hideWaitingDlg();
    const QString target = CUserConfigUtils::getInstance()->getHeadPicPath();
    // The copy has to come before the removal below, since the path reported by the engine may be
    // the very file this dialog wrote.
    const bool copied = replaceAvatarFile(source, target);
    // Only the file this dialog wrote goes; a path named by the engine stays.
    QFile::remove(uploadFilePath());
    if (!copied) {
        qWarning() << "Failed to copy avatar file";
        return;
    }
    // Reached only once the new file is in place, so a view that reloads the avatar in response
    // reads the new picture.
    m_pLogin->setAvatarDownloadedOk(true);
    AlertDlg::showAlert(this, tr("Prompt"), tr("Upload picture succeeded."));
    accept();
}

void CMyHeadpicDlg::slotOnError(kx::engine::KXError err)
{
    qInfo() << "kx_app::views::CMyHeadpicDlg::slotOnError";
    // The engine's error signal also covers other actions; only a failed image upload, while this
    // dialog is waiting for one, ends the waiting state.
    if (err.action != "uploadUserImage" || !m_bUploading)
        return;
    hideWaitingDlg();
    QFile::remove(uploadFilePath());
    AlertDlg::showAlert(this, tr("Prompt"), tr("Upload picture failed."));
}

} // namespace kx_app::views
