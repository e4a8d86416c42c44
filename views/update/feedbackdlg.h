#pragma once

#include "views/common/basescaledlg.h"
#include "views/common/widgetscalehelper.h"

#include <QImage>
#include <QVector>

#include <functional>
#include <memory>

class FeedBackImgButton;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace kx_app::custom_controls {
class CWaitingButton;
}

namespace kx_app::views {

// The feedback dialog: a description (at most 200 characters), up to six
// pictures and a contact (required); Submit packs the logs into an archive on
// the thread pool and hands it to the engine's upload; a failed upload offers
// to save the archive. Inputs stay disabled until the upload's final result.
class FeedBackDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    static constexpr int kMaxText = 200;
    static constexpr int kMaxImages = 6;
    // A picture is kept at most this large: six of them stay under 100 MB,
    // and each is written out again at every change of the tiles.
    static constexpr int kMaxImageSide = 2048;

    explicit FeedBackDlg(QWidget *parent = nullptr);
    ~FeedBackDlg() override;

    void initUI();
    void removeTempFiles();
    void applyScale(double scale);

    // Test hooks in place of the file dialogs (empty function: the real dialog).
    static void setOpenFileProvider(std::function<QString()> provider);
    static void setSaveFileProvider(std::function<QString(const QString &proposed)> provider);

    QPlainTextEdit *textEdit() const { return m_textEdit; }
    QLineEdit *contactsEdit() const { return m_contactsEdit; }
    custom_controls::CWaitingButton *uploadButton() const { return m_uploadButton; }
    QPushButton *imageButton() const { return m_imgButton; }
    QPushButton *cancelButton() const { return m_pCancelButton; }
    QPushButton *closeButton() const { return m_pCloseBtn; }
    QLabel *textCounter() const { return m_showContactsNum; }
    QLabel *imageCounter() const { return m_showImgNum; }
    QList<FeedBackImgButton *> tiles() const { return m_tiles; }
    const QVector<QImage> &images() const { return m_images; }
    QString zipFileName() const { return m_zipFileName; }
    // Adds a picture as the add button would: false when full, or when the
    // file's header shows no picture or one too large to decode; otherwise it
    // is decoded on the picture thread and added when read (sigImageRead).
    bool addImageFile(const QString &path);
    int pendingImageCount() const { return m_pendingImages; }

signals:
    // The packing and upload call ended (tests): the archive, empty on failure.
    void sigPacked(const QString &archivePath);
    // A picture that addImageFile accepted was read (and added) or not.
    void sigImageRead(bool added);

public slots:
    void slotTextEditTextChanged();
    void slot_editTextChanged(const QString &str);
    void slotClickImgBtn();
    void slotRemoveImgAction(int index);
    void slotUploadAction();
    void slotUploadFeedback(int progress);
    void slotCloseWindow();

protected:
    void showEvent(QShowEvent *event) override;
    void onScreenChanged() override;

private:
    void refreshTiles();
    void setInputsEnabled(bool enabled);
    void onPackFailed();
    // The engine sent nothing: keeps the archive in the save folder and says
    // where; false when it cannot (the user then chooses a place).
    bool keepArchive();
    void saveArchive();

    QWidget *m_pTitleWidget = nullptr;
    QLabel *m_pTitle = nullptr;
    QPushButton *m_pCloseBtn = nullptr;
    QLabel *m_label2 = nullptr;
    QPlainTextEdit *m_textEdit = nullptr;
    QLabel *m_showContactsNum = nullptr;
    QLabel *m_imgTips = nullptr;
    QList<FeedBackImgButton *> m_tiles;
    QPushButton *m_imgButton = nullptr;
    QLabel *m_showImgNum = nullptr;
    QLabel *m_label3 = nullptr;
    QLineEdit *m_contactsEdit = nullptr;
    QPushButton *m_pCancelButton = nullptr;
    custom_controls::CWaitingButton *m_uploadButton = nullptr;

    QString m_zipFileName;
    QString m_tempDir;
    QString m_textCountFormat;
    QString m_imageCountFormat;
    QVector<QImage> m_images;
    // The picture (QImage::cacheKey) each "IMG_i.jpg" was written from, 0 for none.
    QVector<qint64> m_savedImages;
    // Each picture's file, encoded on the picture thread that read it (by
    // QImage::cacheKey), so that the GUI thread only writes bytes.
    struct EncodedPictures;
    std::shared_ptr<EncodedPictures> m_encoded;
    // The picture (QImage::cacheKey) each tile shows, 0 for none.
    QVector<qint64> m_tileKeys;
    int m_pendingImages = 0;
    CWidgetScaleHelper m_scaleHelper;
    bool m_bScaleRecorded = false;
    bool m_bUploading = false;
};

} // namespace kx_app::views
