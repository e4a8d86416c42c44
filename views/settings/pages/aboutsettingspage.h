#pragma once

#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace kx_app::custom_controls {
class CClickedLabel;
}

namespace kx_app::views {

class CWaitingDlg;

// The About page: logo, product name and version, the update check and the
// feedback dialog, the optional agreement and policy links, the legal notice.
class CAboutSettingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit CAboutSettingsPage(QWidget *parent = nullptr);

    void retranslate();
    void updateScale(double scale);

    QLabel *versionLabel() const { return m_pLabVersion; }
    QWidget *linkRow() const { return m_pWgtServiceAndPolicy; }
    CWaitingDlg *waitingDlg() const { return m_pWaitingDlg; }

    // Only http and https addresses reach the desktop's handler.
    static bool isOpenableLink(const QUrl &url);
    // Replaces the desktop's handler (tests); returns whether it opened.
    static void setLinkOpener(std::function<bool(const QUrl &)> opener);

signals:
    // Asks the host to open the feedback dialog.
    void sigFeedback();

public slots:
    void on_m_pBtnCheckUpdate_clicked();
    void slt_updateMessage(bool toUpdate);
    void slt_UploadFeedBack();
    void slotOnBtnServiceAgreementURLClicked(Qt::MouseButton mouseButton);
    void slotOnBtnPrivacyPolicyULRClicked(Qt::MouseButton mouseButton);

private:
    void openLink(const QString &text);
    void showWaitingDlg();
    void hideWaitingDlg();

    QLabel *m_pLblLogo = nullptr;
    QLabel *m_pLabelVym = nullptr;
    QLabel *m_pLabVersion = nullptr;
    QPushButton *m_pBtnCheckUpdate = nullptr;
    QPushButton *m_pBtnUploadDiagnosis = nullptr;
    QLabel *m_pLblAboutBottomImage = nullptr;
    QWidget *m_pWgtServiceAndPolicy = nullptr;
    custom_controls::CClickedLabel *m_pLblServiceAgreement = nullptr;
    QLabel *m_pLblAnd = nullptr;
    custom_controls::CClickedLabel *m_pLblPrivacyPolicy = nullptr;
    QLabel *m_pLabelCopyright = nullptr;
    CWaitingDlg *m_pWaitingDlg = nullptr;
    double m_scale = 1.0;
};

} // namespace kx_app::views
