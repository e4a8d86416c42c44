#pragma once

#include <QString>

class QFrame;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

namespace kx_app::custom_controls {
class CClearLine;
class CHoverCheckBox;
} // namespace kx_app::custom_controls

namespace kx_app::views {

// The widgets the three join dialogs share (start, join, join with a display
// name): a title strip with the close button, the title row and the content
// column with the number row, the display-name row, the two "turn off" boxes
// and the two join buttons. The dialogs fill the number row themselves.
struct CJoinForm
{
    QFrame *m_pFrameToolbar = nullptr;
    QPushButton *m_pBtnClose = nullptr;
    QLabel *m_pLblTitle = nullptr;
    QWidget *verticalWidget = nullptr;
    QWidget *widget_ConfNumber = nullptr;
    QVBoxLayout *confNumberLayout = nullptr; // the number row's own layout
    QWidget *username_widget = nullptr;
    custom_controls::CClearLine *m_pEditDisplayName = nullptr;
    QLabel *label_confParams = nullptr;
    custom_controls::CHoverCheckBox *m_pChkBoxDisableCamera = nullptr;
    custom_controls::CHoverCheckBox *m_pChkBoxDisableMic = nullptr;
    QPushButton *m_pBtnJoinConf_Video = nullptr; // "Initiate" in the start dialog
    QWidget *widget_audio = nullptr;
    QPushButton *m_pBtnJoinConf_Audio = nullptr;

    // Builds the tree into the dialog (379 x 422 at scale 1).
    void setupUi(QWidget *dialog, const QString &joinButtonName);
    // Texts of the join dialogs; the start dialog overrides title and button.
    void retranslate(const QString &title, const QString &joinButtonText);
};

} // namespace kx_app::views
