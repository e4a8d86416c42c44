/*
 * Gathers a description, pictures and a contact, packs the pictures and logs into an archive and
 * has the engine upload it. Pictures are decoded and encoded off the GUI thread, then appended to
 * m_images, from which refreshTiles derives the tiles, the counter and the IMG_i.jpg files.
 * Submitting copies the inputs to a pool thread, and m_bUploading stays set until a packing
 * failure or a final upload result arrives on the GUI thread. A final result leads to deleting the
 * temporary files and closing, with the archive saved first where the upload did not succeed; a
 * packing failure leaves the dialog open for another try.
 */
#include "views/update/feedbackdlg.h"

#include <algorithm>

#include "app/logging.h"
#include "custom_controls/waitingbutton.h"
#include "engine/kxsdk/kxengine.h"
#include "engine/kxsdkmanager.h"
#include "helpers/appconfigutils.h"
#include "helpers/pictureloader.h"
#include "helpers/userconfigutils.h"
#include "views/common/alertdlg.h"
#include "views/update/feedbackimgbutton.h"
#include "views/update/feedbackpacker.h"
#include "views/update/updaterules.h"

#include <QBuffer>
#include <QDateTime>
#include <QHash>
#include <QMutex>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTextCursor>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace kx_app::views {

using custom_controls::CWaitingButton;
using helpers::CAppConfigUtils;
using helpers::CUserConfigUtils;
using models::CKXSdkManager;

namespace {
const char *const kStyle = ":/resources/qss/update/feed-back-dlg.qss";

// The function-local static is built on first use, so a provider can be set before any dialog
// exists. It is shared by all dialogs of the process, and an empty function selects the real file
// dialog.
std::function<QString()> &openProvider()
{
    static std::function<QString()> p;
    return p;
}
std::function<QString(const QString &)> &saveProvider()
{
    static std::function<QString(const QString &)> p;
    return p;
}

QString configDir() { return CUserConfigUtils::getUserConfigPath(); }

// The button belongs to parent. The object name is what a style sheet can select it by, so
// renaming one here can silently drop its styling.
QPushButton *makeButton(QWidget *parent, const char *name, int w, int h)
{
    auto *b = new QPushButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setFixedSize(w, h);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}
} // namespace

void FeedBackDlg::setOpenFileProvider(std::function<QString()> provider) { openProvider() = std::move(provider); }

void FeedBackDlg::setSaveFileProvider(std::function<QString(const QString &)> provider)
{
    saveProvider() = std::move(provider);
}

// Shared between the thread that encodes a picture and the GUI thread, so both hashes are touched
// only under lock. The key is QImage::cacheKey, which copies of an unmodified image share; the
// picture in m_images therefore finds the entry its encoding stored. The dialog and each running
// encoding hold it by shared_ptr, so an encoding that outlasts the dialog still has a valid place
// to write.
struct FeedBackDlg::EncodedPictures
{
    QMutex lock;
    QHash<qint64, QByteArray> files;
    // What a tile shows (at most twice its largest size), made with the file.
    QHash<qint64, QImage> tiles;
};

namespace {
// Twice a tile's size at a scale of 2: a tile stretches its picture.
const QSize kTilePictureSize(416, 288);
} // namespace

// Builds the whole widget tree first, because initUI at the end already needs the tiles, the add
// button and the count formats through refreshTiles. Widgets are owned by their Qt parents, so the
// destructor has nothing to delete.
FeedBackDlg::FeedBackDlg(QWidget *parent) : CBaseScaleDlg(parent), m_encoded(std::make_shared<EncodedPictures>())
{
    setObjectName(QStringLiteral("FeedBackDlg"));
    resize(820, 516);
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *frame = new QWidget(this);
    frame->setObjectName(QStringLiteral("frame"));
    outer->addWidget(frame);
    auto *fv = new QVBoxLayout(frame);
    fv->setContentsMargins(1, 1, 1, 1);
    fv->setSpacing(0);

    m_pTitleWidget = new QWidget(frame);
    m_pTitleWidget->setObjectName(QStringLiteral("titleWidget"));
    m_pTitleWidget->setFixedHeight(40);
    auto *th = new QHBoxLayout(m_pTitleWidget);
    th->setContentsMargins(6, 0, 6, 0);
    auto *left = new QWidget(m_pTitleWidget);
    left->setObjectName(QStringLiteral("widget_left"));
    left->setFixedSize(28, 28);
    m_pTitle = new QLabel(m_pTitleWidget);
    m_pTitle->setObjectName(QStringLiteral("m_pTitle"));
    m_pTitle->setAlignment(Qt::AlignCenter);
    m_pCloseBtn = makeButton(m_pTitleWidget, "m_pCloseBtn", 28, 28);
    th->addWidget(left);
    th->addWidget(m_pTitle, 1);
    th->addWidget(m_pCloseBtn);
    fv->addWidget(m_pTitleWidget);

    auto *bg = new QWidget(frame);
    bg->setObjectName(QStringLiteral("bgwidget"));
    auto *bv = new QVBoxLayout(bg);
    bv->setContentsMargins(24, 0, 24, 0);
    bv->setSpacing(6);
    m_label2 = new QLabel(bg);
    m_label2->setObjectName(QStringLiteral("label_2"));
    m_label2->setFixedHeight(20);
    m_textEdit = new QPlainTextEdit(bg);
    m_textEdit->setObjectName(QStringLiteral("m_textEdit"));
    m_showContactsNum = new QLabel(bg);
    m_showContactsNum->setObjectName(QStringLiteral("m_showContactsNum"));
    m_showContactsNum->setFixedHeight(20);
    m_showContactsNum->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_imgTips = new QLabel(bg);
    m_imgTips->setObjectName(QStringLiteral("m_imgTips"));
    m_imgTips->setFixedHeight(20);
    auto *row = new QWidget(bg);
    row->setObjectName(QStringLiteral("horizontalWidget"));
    auto *rh = new QHBoxLayout(row);
    rh->setContentsMargins(0, 0, 0, 0);
    rh->setSpacing(8);
    // All tiles are created up front and only shown or hidden later; tile i stands for
    // m_images[i].
    for (int i = 0; i < kMaxImages; ++i) {
        auto *tile = new FeedBackImgButton(row);
        tile->setObjectName(QStringLiteral("imageButton_%1").arg(i + 1));
        tile->setFixedSize(104, 72);
        rh->addWidget(tile);
        m_tiles << tile;
    }
    m_imgButton = makeButton(row, "m_imgButton", 104, 72);
    rh->addWidget(m_imgButton);
    rh->addStretch(1);
    m_showImgNum = new QLabel(bg);
    m_showImgNum->setObjectName(QStringLiteral("m_showImgNum"));
    m_label3 = new QLabel(bg);
    m_label3->setObjectName(QStringLiteral("label_3"));
    m_contactsEdit = new QLineEdit(bg);
    m_contactsEdit->setObjectName(QStringLiteral("m_contactsEdit"));
    m_contactsEdit->setFixedHeight(32);
    m_contactsEdit->setMaxLength(200);
    for (QWidget *w : {static_cast<QWidget *>(m_label2), static_cast<QWidget *>(m_textEdit),
                       static_cast<QWidget *>(m_showContactsNum), static_cast<QWidget *>(m_imgTips),
                       static_cast<QWidget *>(row), static_cast<QWidget *>(m_showImgNum),
                       static_cast<QWidget *>(m_label3), static_cast<QWidget *>(m_contactsEdit)})
        bv->addWidget(w);
    fv->addWidget(bg, 1);

    auto *bottom = new QWidget(frame);
    bottom->setObjectName(QStringLiteral("bottomWidget"));
    bottom->setFixedHeight(56);
    auto *bh = new QHBoxLayout(bottom);
    bh->setSpacing(16);
    bh->setContentsMargins(0, 0, 24, 0);
    bh->addStretch(1);
    m_pCancelButton = makeButton(bottom, "m_pCancelButton", 104, 32);
    m_uploadButton = new CWaitingButton(bottom);
    m_uploadButton->setObjectName(QStringLiteral("m_uploadButton"));
    m_uploadButton->setFixedSize(104, 32);
    m_uploadButton->setCursor(Qt::PointingHandCursor);
    bh->addWidget(m_pCancelButton);
    bh->addWidget(m_uploadButton);
    fv->addWidget(bottom);

    m_pTitle->setText(tr("Feedback"));
    m_label2->setText(tr("Problem/Suggestion"));
    m_imgTips->setText(tr("Picture"));
    m_label3->setText(tr("<html><head/><body><p>Contact info(mandatory<span style=\"color:red;\">*</span>)</p></body></html>"));
    m_pCancelButton->setText(tr("Cancel"));
    m_uploadButton->setText(tr("Submit"));
    setWindowTitle(QString());

    // Gives "%1/200", so arg(0) shows "0/200"; the limit in the label follows the constant.
    m_textCountFormat = QStringLiteral("%1/") + QString::number(kMaxText);
    m_imageCountFormat = QStringLiteral("%1/") + QString::number(kMaxImages);
    m_showContactsNum->setText(m_textCountFormat.arg(0));
    // removeTempFiles deletes this folder with everything in it. The path must never be left
    // empty, since an empty QDir path means the current directory.
    m_tempDir = configDir() + QStringLiteral("/temp");
    setScaledStyle(QLatin1String(kStyle));
    initUI();
    // No textChanged signal has fired yet, so the slot is called by hand to start with Submit
    // disabled while the contact is empty.
    slot_editTextChanged(m_contactsEdit->text());
}

FeedBackDlg::~FeedBackDlg() { qInfo(); }

// Meant to run once, from the constructor. A second call would connect every signal again, and a
// single click on a tile's delete button would then remove two pictures.
void FeedBackDlg::initUI()
{
    qInfo();
    // Closing deletes the dialog, so it has to live on the heap, and code that shows an alert
    // holds a QPointer to see whether the dialog still exists afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    refreshTiles();
    m_textEdit->setPlaceholderText(tr("Please fill in the problem description of more than 10 words, so that we can "
                                      "help you solve the problem more precisely."));
    m_contactsEdit->setPlaceholderText(tr("Phone number or email address."));
    for (int i = 0; i < m_tiles.size(); ++i) {
        // The tile sends this index back with sigeleteTag, and slotRemoveImgAction uses it
        // directly as a position in m_images.
        m_tiles.at(i)->setIndex(i);
        connect(m_tiles.at(i), &FeedBackImgButton::sigeleteTag, this, &FeedBackDlg::slotRemoveImgAction);
    }
    connect(m_textEdit, &QPlainTextEdit::textChanged, this, &FeedBackDlg::slotTextEditTextChanged);
    connect(m_pCloseBtn, &QPushButton::clicked, this, &FeedBackDlg::slotCloseWindow);
    connect(m_pCancelButton, &QPushButton::clicked, this, &FeedBackDlg::slotCloseWindow);
    connect(m_uploadButton, &QPushButton::clicked, this, &FeedBackDlg::slotUploadAction);
    connect(m_imgButton, &QPushButton::clicked, this, &FeedBackDlg::slotClickImgBtn);
    connect(m_contactsEdit, &QLineEdit::textChanged, this, &FeedBackDlg::slot_editTextChanged);
    // Without an engine there is no progress signal to listen to; an upload attempted without one
    // is ended by the -1 that slotUploadAction posts itself.
    if (CKXSdkManager *engine = CKXSdkManager::m_pInstance)
        connect(engine, &CKXSdkManager::eventUploadFeedback, this, &FeedBackDlg::slotUploadFeedback);
    qInfo() << "done";
}

// Keeps the description within kMaxText by cutting at the cursor instead of at the end, so text
// that was already there survives an insertion in the middle. The setPlainText call below fires
// textChanged again; that nested call sees a text within the limit, updates the counter and
// returns, so the recursion stops there.
void FeedBackDlg::slotTextEditTextChanged()
{
    const QString text = m_textEdit->toPlainText();
    const int n = text.size();
    // Capped because this runs before the excess is cut: the label would otherwise show "205/200"
    // for a moment.
    m_showContactsNum->setText(m_textCountFormat.arg(qMin(n, kMaxText)));
    if (n <= kMaxText)
        return;
    // The excess is what was just typed or pasted: the run before the cursor.
    QTextCursor cursor = m_textEdit->textCursor();
    const int pos = cursor.position();
    const int excess = n - kMaxText;
    // With 195 characters and 10 pasted at position 50, n is 205, pos 60 and excess 5, so start is
    // 55 and characters 55 to 59 go: the first five pasted ones stay. The lower bound of 0 matters
    // when the cursor stands nearer to the start than the excess is long.
    const int start = qMax(0, pos - excess);
    QString kept = text;
    kept.remove(start, pos - start);
    // Needed when fewer characters than the excess stood before the cursor, for example when the
    // text was set by code and the cursor is at 0; the rest is then cut from the end.
    if (kept.size() > kMaxText)
        kept.truncate(kMaxText);
    m_textEdit->setPlainText(kept);
    // setPlainText resets the cursor, so a fresh one is taken and put where the cut was made;
    // typing goes on from there.
    cursor = m_textEdit->textCursor();
    cursor.setPosition(qMin(start, kept.size()));
    m_textEdit->setTextCursor(cursor);
}

// The one place that decides whether Submit is enabled. It reads m_bUploading, so code that ends
// an upload clears the flag first and then calls this. A contact of blanks only counts as empty.
void FeedBackDlg::slot_editTextChanged(const QString &str)
{
    m_uploadButton->setEnabled(!m_bUploading && !str.trimmed().isEmpty());
}

bool FeedBackDlg::addImageFile(const QString &path)
{
    // Pictures still being read count too: with four shown and two on their way a seventh is
    // refused now, not after it has been decoded.
    if (m_images.size() + m_pendingImages >= kMaxImages) {
        qInfo() << "Uploaded images have reache max count:" << kMaxImages;
        return false;
    }
    if (path.isEmpty())
        return false;
    // The header first: a file that is no picture, or one too large to
    // decode, is ignored like any picture that does not load.
    const helpers::PictureRead header = helpers::readPictureHeader(path);
    if (!header.ok()) {
        qInfo().noquote() << "Picture ignored:" << header.why;
        return false;
    }
    // Raised only after every early return, because just the callback below lowers it again, once
    // for each accepted file, whatever the result.
    ++m_pendingImages;
    // The file of a picture is encoded where it was read; a picture of 2048
    // pixels a side took the GUI thread about a tenth of a second.
    const std::shared_ptr<EncodedPictures> encoded = m_encoded;
    // Captures the shared store and not the dialog, which may be gone by the time this runs. If
    // the JPG encoding fails, no file entry is stored and refreshTiles encodes the picture itself.
    auto encode = [encoded](const QImage &picture) {
        QByteArray file;
        QBuffer buffer(&file);
        buffer.open(QIODevice::WriteOnly);
        // The aspect ratio is dropped on purpose: the tile stretches whatever it gets to its own
        // shape, so the result looks the same as stretching the full picture.
        const QImage tile = picture.scaled(kTilePictureSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        const bool saved = picture.save(&buffer, "JPG", 50);
        QMutexLocker lock(&encoded->lock);
        if (saved)
            encoded->files.insert(picture.cacheKey(), file);
        encoded->tiles.insert(picture.cacheKey(), tile);
        // Returned unmodified, since a changed image would get a new cacheKey and no longer match
        // the entries just stored.
        return picture;
    };
    helpers::readPictureAsync(path, QSize(kMaxImageSide, kMaxImageSide), Qt::KeepAspectRatio, this,
                              [this](const helpers::PictureRead &read) {
                                  --m_pendingImages;
                                  bool added = false;
                                  if (!read.ok()) {
                                      qInfo().noquote() << "Picture ignored:" << read.why;
                                  } else if (m_bUploading) {
                                      // The packing reads the pictures on its worker now.
                                      qInfo() << "Picture ignored: the feedback is being sent";
                                  } else if (m_images.size() < kMaxImages) {
                                      m_images.append(read.image);
                                      refreshTiles();
                                      added = true;
                                  }
                                  // Sent for every accepted file, with false when it was
                                  // unreadable, came during an upload or found the list full.
                                  emit sigImageRead(added);
                              },
                              encode);
    return true;
}

void FeedBackDlg::slotClickImgBtn()
{
    qInfo();
    // Checked before the file dialog opens, so that the user does not choose a file in vain;
    // addImageFile checks again.
    if (m_images.size() + m_pendingImages >= kMaxImages) {
        qInfo() << "Uploaded images have reache max count:" << kMaxImages;
        return;
    }
    const QString path = openProvider() ? openProvider()()
                                        : QFileDialog::getOpenFileName(this, tr("Please choose an image file"), QString(),
                                                                       tr("Image Files(*.jpg *.png *.bmp *.pgm *.pbm);;All(*.*)"));
    // A cancelled file dialog gives an empty path, which addImageFile turns down.
    addImageFile(path);
}

// Later pictures move down one place, and refreshTiles brings the files and tiles in line with the
// new positions.
void FeedBackDlg::slotRemoveImgAction(int index)
{
    if (index < 0 || index >= m_images.size())
        return;
    m_images.remove(index);
    refreshTiles();
}

// Brings the counter, the files IMG_0.jpg to IMG_5.jpg and the tiles in line with m_images, and
// has to run after every change to that list. Removing B from A, B, C keeps file 0, rewrites file
// 1 with C and deletes file 2.
void FeedBackDlg::refreshTiles()
{
    const int k = m_images.size();
    m_showImgNum->setText(m_imageCountFormat.arg(k));
    const QString dir = configDir();
    // A file that already holds its picture is left as it is: encoding all six
    // again at every added picture kept the GUI thread for a noticeable time.
    m_savedImages.resize(kMaxImages);
    for (int i = 0; i < kMaxImages; ++i) {
        const QString name = dir + QStringLiteral("/IMG_%1.jpg").arg(i);
        const qint64 wanted = i < k ? m_images.at(i).cacheKey() : 0;
        if (i < k && m_savedImages.at(i) == wanted && QFile::exists(name))
            continue;
        QFile::remove(name);
        // The slot counts as unwritten until the write below succeeds, so a failed write is tried
        // again at the next refresh.
        m_savedImages[i] = 0;
        if (i >= k)
            continue;
        QByteArray ready;
        {
            // The lock covers only the lookup. QByteArray is implicitly shared, so the bytes stay
            // valid after unlocking while the file is written.
            QMutexLocker lock(&m_encoded->lock);
            ready = m_encoded->files.value(wanted);
        }
        bool written = false;
        if (!ready.isEmpty()) {
            QFile file(name);
            written = file.open(QIODevice::WriteOnly) && file.write(ready) == ready.size();
        } else {
            written = m_images.at(i).save(name, "JPG", 50);
        }
        if (written)
            m_savedImages[i] = wanted;
        else
            qWarning() << "Picture file not written:" << i;
        // Restricts the picture to its owner, as is done for saved archives.
        QFile::setPermissions(name, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    {
        // Files of pictures no longer shown (removed, or ignored) go, once
        // there are more than the pictures shown and those on their way.
        QMutexLocker lock(&m_encoded->lock);
        // The size is tested at every step, so erasing stops as soon as 12 entries are left.
        // Dropping the entry of a picture still on its way does no harm to the result: its file is
        // then encoded here and its tile gets the full picture.
        for (auto it = m_encoded->files.begin(); m_encoded->files.size() > 2 * kMaxImages && it != m_encoded->files.end();) {
            const bool shown = std::any_of(m_images.cbegin(), m_images.cend(),
                                           [&](const QImage &image) { return image.cacheKey() == it.key(); });
            it = shown ? std::next(it) : m_encoded->files.erase(it);
        }
        for (auto it = m_encoded->tiles.begin(); m_encoded->tiles.size() > 2 * kMaxImages && it != m_encoded->tiles.end();) {
            const bool shown = std::any_of(m_images.cbegin(), m_images.cend(),
                                           [&](const QImage &image) { return image.cacheKey() == it.key(); });
            it = shown ? std::next(it) : m_encoded->tiles.erase(it);
        }
    }
    // Only a tile whose picture changed is given it again (a picture of 2048
    // pixels a side into a pixmap, six times at every added picture, held
    // the GUI thread for a third of a second).
    m_tileKeys.resize(m_tiles.size());
    for (int i = 0; i < m_tiles.size(); ++i) {
        m_tiles.at(i)->setVisible(i < k);
        const qint64 key = i < k ? m_images.at(i).cacheKey() : 0;
        if (i < k && m_tileKeys.at(i) != key) {
            QImage shown;
            {
                QMutexLocker lock(&m_encoded->lock);
                shown = m_encoded->tiles.value(key);
            }
            m_tiles.at(i)->setImage(shown.isNull() ? m_images.at(i) : shown);
        }
        // Hidden tiles are set to 0, so a picture that comes back to that place is handed to the
        // tile again.
        m_tileKeys[i] = key;
    }
    m_imgButton->setVisible(k < kMaxImages);
}

// Submit is left out because slot_editTextChanged governs it, and Cancel because it stays usable
// during an upload.
void FeedBackDlg::setInputsEnabled(bool enabled)
{
    m_textEdit->setEnabled(enabled);
    m_imgButton->setEnabled(enabled);
    m_contactsEdit->setEnabled(enabled);
    m_pCloseBtn->setEnabled(enabled);
}

// Starts one upload at a time. The pool thread only packs and calls the engine; everything that
// touches the dialog is posted back to the GUI thread.
void FeedBackDlg::slotUploadAction()
{
    qInfo();
    if (m_bUploading || m_contactsEdit->text().trimmed().isEmpty())
        return;
    m_bUploading = true;
    m_uploadButton->startWaiting();
    setInputsEnabled(false);

    // The worker gets copies: the dialog may be closed while it runs.
    const QString dir = configDir();
    const QString logFile = logging::currentLogFile();
    const QString logFolder = logFile.isEmpty() ? QString() : QFileInfo(logFile).absolutePath();
    const QVector<QImage> images = m_images;
    const QString contact = m_contactsEdit->text();
    const QString description = m_textEdit->toPlainText();
    const QString address = CAppConfigUtils::getInstance()->getFeedbackAddress();
    const QString timeText = QDateTime::currentDateTime().toString(QStringLiteral("MM-dd-hh-mm-ss"));
    // The same time text goes to the packer, and later steps find the archive as configDir() +
    // m_zipFileName. The leading slash lets the name be appended to any folder, as in
    // "/appLog03-07-14-05-09.zip".
    m_zipFileName = QStringLiteral("/appLog%1.zip").arg(timeText);
    // Only passed along by the worker and tested in the posted calls. Those run on the GUI thread,
    // where the dialog is also destroyed, so it cannot vanish between the test and the use.
    QPointer<FeedBackDlg> self(this);
    (void)QtConcurrent::run([self, dir, logFolder, images, contact, description, address, timeText] {
        QString archive;
        const bool packed = CFeedbackPacker::pack(dir, images, timeText, &archive, logFolder);
        if (!packed) {
            // Posted to qApp and not to the dialog, because the dialog may already be deleted when
            // the worker gets here.
            QMetaObject::invokeMethod(qApp, [self] {
                if (self)
                    self->onPackFailed();
            }, Qt::QueuedConnection);
            return;
        }
        bool called = false;
        CKXSdkManager *engine = CKXSdkManager::m_pInstance;
        if (engine) {
            called = address.isEmpty()
                         ? engine->uploadFeedbackfile(archive, contact, description)
                         : engine->uploadFeedbackFilesWithVersion(archive, contact, description, address,
                                                                  QLatin1String(update::kProgramVersion));
        }
        QMetaObject::invokeMethod(qApp, [self, archive, called] {
            if (!self)
                return;
            emit self->sigPacked(archive);
            // A refused call reports nothing later: it is a failed upload.
            if (!called)
                self->slotUploadFeedback(-1);
        }, Qt::QueuedConnection);
    });
}

// Puts the dialog back into its editable state, with the inputs kept, so that the user can submit
// again.
void FeedBackDlg::onPackFailed()
{
    m_bUploading = false;
    setInputsEnabled(true);
    m_uploadButton->stopWaiting();
    slot_editTextChanged(m_contactsEdit->text());
    emit sigPacked(QString());
    AlertDlg::showAlert(this, tr("Note"), tr("Failed to compress"));
}

// Takes both the engine's progress reports and the -1 posted for a refused call: 42 is ignored,
// 100 or more means success, a negative value failure. Reports that arrive when no upload is
// running, such as a second final one, are dropped by the first test.
void FeedBackDlg::slotUploadFeedback(int progress)
{
    qInfo() << "progress:" << progress;
    if (!m_bUploading)
        return;
    // Between 0 and 99 the upload goes on: the inputs stay as they are.
    if (progress >= 0 && progress < 100)
        return;
    m_bUploading = false;
    setInputsEnabled(true);
    m_uploadButton->stopWaiting();
    slot_editTextChanged(m_contactsEdit->text());
    QPointer<FeedBackDlg> self(this);
    // A true result means keepArchive has already told the user and closed the dialog, so no
    // member may be used after it. On false the sign of progress decides, as for any other result.
    if (progress == kx::engine::KX_FEEDBACK_NO_SERVICE && keepArchive()) {
        return;
    } else if (progress < 0) {
        AlertDlg::showAlert(this, tr("Note"), tr("Uploaded failed"));
        if (self)
            saveArchive();
    } else {
        AlertDlg::showAlert(this, tr("Note"), tr("Uploaded successfully"));
        // The dialog may have been destroyed while the alert was open; the same test guards the
        // failure branch.
        if (self) {
            removeTempFiles();
            close();
        }
    }
}

bool FeedBackDlg::keepArchive()
{
    // Nothing was sent: the archive is kept where saved archives go, and the
    // user is told where, not that it was uploaded.
    const QString archive = configDir() + m_zipFileName;
    const QString folder = CUserConfigUtils::getInstance()->getScreenPicPathUtf8();
    const QString kept = folder + m_zipFileName;
    // The tests run in this order: the folder must exist before the copy. QFile::copy does not
    // overwrite, so an existing file of that name also ends in false, and the caller goes on
    // without a kept archive.
    if (m_zipFileName.isEmpty() || !QDir().mkpath(folder) || !QFile::copy(archive, kept)) {
        qWarning() << "Failed to keep the feedback archive, the user chooses a place";
        return false;
    }
    QFile::setPermissions(kept, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    qInfo() << "No feedback service, archive kept";
    QPointer<FeedBackDlg> self(this);
    AlertDlg::showAlert(this, tr("Note"), tr("Saved to %1").arg(QDir::toNativeSeparators(kept)));
    if (self) {
        removeTempFiles();
        close();
    }
    // True even if the dialog is gone by now, because the archive has been kept; only local state
    // is used here.
    return true;
}

// Last step after a failed upload. Cancelling gives an empty path and takes the "Save failed"
// branch; in either case the temporary files, including the original archive, are then removed and
// the dialog closes.
void FeedBackDlg::saveArchive()
{
    const QString archive = configDir() + m_zipFileName;
    const QString proposed = CUserConfigUtils::getInstance()->getScreenPicPathUtf8() + m_zipFileName;
    const QString chosen = saveProvider() ? saveProvider()(proposed)
                                          : QFileDialog::getSaveFileName(this, tr("Save Log"), proposed, tr("(*.zip)"));
    QPointer<FeedBackDlg> self(this);
    if (!chosen.isEmpty() && QFile::copy(archive, chosen)) {
        QFile::setPermissions(chosen, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        AlertDlg::showAlert(this, tr("Note"), tr("Save successfully"));
    } else {
        AlertDlg::showAlert(this, tr("Note"), tr("Save failed"));
    }
    if (!self)
        return;
    removeTempFiles();
    close();
}

void FeedBackDlg::removeTempFiles()
{
    const QString dir = configDir();
    for (int i = 0; i < kMaxImages; ++i)
        QFile::remove(dir + QStringLiteral("/IMG_%1.jpg").arg(i));
    // The files are gone, so the record of what they hold goes too; refreshTiles then grows it
    // again with zeros and writes every picture anew.
    m_savedImages.clear();
    if (!m_zipFileName.isEmpty())
        QFile::remove(dir + m_zipFileName);
    QDir(m_tempDir).removeRecursively();
}

void FeedBackDlg::slotCloseWindow()
{
    qInfo();
    close();
}

void FeedBackDlg::showEvent(QShowEvent *event)
{
    // init gets the unscaled size of 820 by 516 and runs once, here or in applyScale, whichever
    // comes first.
    if (!m_bScaleRecorded) {
        m_scaleHelper.init(820, 516, this);
        m_bScaleRecorded = true;
    }
    CBaseScaleDlg::showEvent(event);
}

void FeedBackDlg::onScreenChanged()
{
    qInfo() << "feedbackdlg OnDpiChanged";
    applyScale(m_scale);
}

// A scale of zero or less is taken as 1.0. The base size must be recorded before rescale, so this
// also works on a dialog that has not been shown yet.
void FeedBackDlg::applyScale(double scale)
{
    m_scale = scale > 0 ? scale : 1.0;
    if (!m_bScaleRecorded) {
        m_scaleHelper.init(820, 516, this);
        m_bScaleRecorded = true;
    }
    setScaledStyle(QLatin1String(kStyle));
    for (FeedBackImgButton *tile : m_tiles)
        tile->setScale(m_scale);
    m_scaleHelper.rescale(m_scale, this);
}

} // namespace kx_app::views
