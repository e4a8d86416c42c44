#pragma once

#include <functional>
#include <string>

#include "engine/kxmetatypes.h"
#include "views/common/basescaledlg.h"
#include "views/common/widgetscalehelper.h"

class QLabel;
class QPushButton;
class CPictureEditWidget;

namespace kx_app::custom_controls {
class CWaitingButton;
}

namespace kx_app::models { class CLoginManager; }

namespace kx_app::views {

class CHomeActions;

// "Photo": choose a JPEG or PNG picture, place and zoom it in the square and
// upload the square as the new avatar through the video engine.
class CMyHeadpicDlg : public CBaseScaleDlg
{
    Q_OBJECT
public:
    // login: the sign-in model told when the new picture is in place.
    CMyHeadpicDlg(models::CLoginManager *login, CHomeActions *actions, QWidget *parent = nullptr);
    ~CMyHeadpicDlg() override;

    void hideWaitingDlg();
    // The file written for the upload, in the user folder.
    static QString uploadFilePath();
    bool isUploading() const { return m_bUploading; }

    QLabel *titleName = nullptr;
    QPushButton *m_pBtnClose = nullptr;
    CPictureEditWidget *widget = nullptr;
    QPushButton *m_pBtnOpen = nullptr;
    QLabel *labeltips = nullptr;
    custom_controls::CWaitingButton *m_pBtnCancel = nullptr;
    custom_controls::CWaitingButton *m_pBtnUpload = nullptr;

    // Picks the file; tests replace the file dialog.
    std::function<QString(QWidget *)> m_chooseFile;

public slots:
    void on_m_pBtnOpen_clicked();
    void on_m_pBtnUpload_clicked();
    void slot_UploadUserImageComplete(std::string szPath);
    void slotOnError(kx::engine::KXError err);
    void onScreenChanged() override;

protected:
    void showEvent(QShowEvent *event) override;
    void onPictureLoaded(bool ok);
    void refusePicture();
    void hideEvent(QHideEvent *event) override;

private:
    CWidgetScaleHelper m_scaleHelper;
    bool m_bUploading = false;
    // The sign-in model, handed in by whoever makes the window.
    models::CLoginManager *m_pLogin = nullptr;
    CHomeActions *m_pActions = nullptr;
};

} // namespace kx_app::views
