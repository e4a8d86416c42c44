/*
 * Builds the widget tree shared by the join dialogs and fills in its texts. The work is split in
 * two: setupUi creates and lays out the widgets without any text, and retranslate sets the texts
 * through the stored pointers, so setupUi has to run first. The widgets are children of the dialog
 * and die with it; the struct's pointers only borrow them.
 */
#include "views/home/dialogs/joinform.h"

#include <QCoreApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "custom_controls/clearline.h"
#include "custom_controls/hovercheckbox.h"

namespace kx_app::views {

using custom_controls::CClearLine;
using custom_controls::CHoverCheckBox;

namespace {
// A fixed-height row holding one widget at its top.
QWidget *makeRow(QWidget *parent, const char *name, int height, QVBoxLayout **layoutOut = nullptr)
{
    // The row is only given a parent here; the caller has to add it to a layout. The layout handed
    // out through layoutOut belongs to the row, so the caller must not delete it.
    auto *row = new QWidget(parent);
    row->setObjectName(QLatin1String(name));
    row->setFixedHeight(height);
    auto *l = new QVBoxLayout(row);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(0);
    if (layoutOut)
        *layoutOut = l;
    return row;
}
} // namespace

void CJoinForm::setupUi(QWidget *dialog, const QString &joinButtonName)
{
    // The dialog must not have a layout yet, because Qt refuses a second one. The fixed parts add
    // up to 80 for toolbar, title and gap plus 296 for the column, 376 in all. Inside the 1-pixel
    // margins 420 is available, so the last stretch takes the remaining 44.
    dialog->resize(379, 422);
    auto *root = new QVBoxLayout(dialog);
    root->setContentsMargins(1, 1, 1, 1);
    root->setSpacing(0);

    m_pFrameToolbar = new QFrame(dialog);
    m_pFrameToolbar->setObjectName(QStringLiteral("m_pFrameToolbar"));
    m_pFrameToolbar->setFixedHeight(32);
    auto *bar = new QHBoxLayout(m_pFrameToolbar);
    bar->setContentsMargins(0, 0, 2, 0);
    bar->setSpacing(0);
    bar->addStretch();
    m_pBtnClose = new QPushButton(m_pFrameToolbar);
    m_pBtnClose->setObjectName(QStringLiteral("m_pBtnClose"));
    m_pBtnClose->setFixedSize(28, 28);
    m_pBtnClose->setCursor(Qt::PointingHandCursor);
    // Push buttons in a QDialog are auto-default, so without this Enter could press the close
    // button.
    m_pBtnClose->setAutoDefault(false);
    m_pBtnClose->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(m_pBtnClose);
    root->addWidget(m_pFrameToolbar);

    auto *titleRow = new QWidget(dialog);
    titleRow->setObjectName(QStringLiteral("m_pWgtTitle"));
    titleRow->setFixedHeight(30);
    auto *tl = new QHBoxLayout(titleRow);
    tl->setContentsMargins(28, 0, 0, 0);
    m_pLblTitle = new QLabel(titleRow);
    m_pLblTitle->setObjectName(QStringLiteral("m_pLblTitle"));
    m_pLblTitle->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    tl->addWidget(m_pLblTitle);
    root->addWidget(titleRow);
    root->addSpacing(18);

    auto *centre = new QHBoxLayout;
    centre->setContentsMargins(0, 0, 0, 0);
    // This stretch and the one after the column keep it centred. At its minimum width of 280 the
    // column leaves 97 of the inner 377 to be shared by the two sides.
    centre->addStretch();
    verticalWidget = new QWidget(dialog);
    verticalWidget->setObjectName(QStringLiteral("verticalWidget"));
    verticalWidget->setMinimumWidth(280);
    auto *col = new QVBoxLayout(verticalWidget);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(0);

    // The row stays empty here; its layout is kept so that the dialog can put its own number field
    // into it.
    widget_ConfNumber = makeRow(verticalWidget, "widget_ConfNumber", 48, &confNumberLayout);
    col->addWidget(widget_ConfNumber);

    QVBoxLayout *nameLayout = nullptr;
    username_widget = makeRow(verticalWidget, "username_widget", 48, &nameLayout);
    m_pEditDisplayName = new CClearLine(username_widget);
    m_pEditDisplayName->setObjectName(QStringLiteral("m_pEditDisplayName"));
    m_pEditDisplayName->setFixedHeight(32);
    m_pEditDisplayName->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    nameLayout->addWidget(m_pEditDisplayName);
    // The field takes 32 of the row's 48, and the stretch holds it at the top, which leaves a gap
    // of 16 before the next row.
    nameLayout->addStretch();
    col->addWidget(username_widget);

    label_confParams = new QLabel(verticalWidget);
    label_confParams->setObjectName(QStringLiteral("label_confParams"));
    label_confParams->setFixedHeight(20);
    col->addWidget(label_confParams);
    col->addSpacing(12);
    m_pChkBoxDisableCamera = new CHoverCheckBox(verticalWidget);
    m_pChkBoxDisableCamera->setObjectName(QStringLiteral("m_pChkBoxDisableCamera"));
    m_pChkBoxDisableCamera->setFixedHeight(16);
    m_pChkBoxDisableCamera->setCursor(Qt::PointingHandCursor);
    col->addWidget(m_pChkBoxDisableCamera);
    col->addSpacing(12);
    m_pChkBoxDisableMic = new CHoverCheckBox(verticalWidget);
    m_pChkBoxDisableMic->setObjectName(QStringLiteral("m_pChkBoxDisableMic"));
    m_pChkBoxDisableMic->setFixedHeight(16);
    m_pChkBoxDisableMic->setCursor(Qt::PointingHandCursor);
    col->addWidget(m_pChkBoxDisableMic);
    col->addSpacing(28);

    m_pBtnJoinConf_Video = new QPushButton(verticalWidget);
    // The object name comes from the caller, so a style sheet can address this button differently
    // in each dialog.
    m_pBtnJoinConf_Video->setObjectName(joinButtonName);
    m_pBtnJoinConf_Video->setFixedHeight(40);
    m_pBtnJoinConf_Video->setCursor(Qt::PointingHandCursor);
    m_pBtnJoinConf_Video->setDefault(false);
    // With default and auto-default both off, Enter does not press this button through the
    // dialog's default-button handling; the audio button is set the same way.
    m_pBtnJoinConf_Video->setAutoDefault(false);
    col->addWidget(m_pBtnJoinConf_Video);

    QVBoxLayout *audioLayout = nullptr;
    widget_audio = makeRow(verticalWidget, "widget_audio", 56, &audioLayout);
    // The gap of 16 lies inside the row, 16 + 40 making its height of 56, so hiding widget_audio
    // removes the gap together with the button.
    audioLayout->addSpacing(16);
    m_pBtnJoinConf_Audio = new QPushButton(widget_audio);
    m_pBtnJoinConf_Audio->setObjectName(QStringLiteral("m_pBtnJoinConf_Audio"));
    m_pBtnJoinConf_Audio->setFixedHeight(40);
    m_pBtnJoinConf_Audio->setCursor(Qt::PointingHandCursor);
    m_pBtnJoinConf_Audio->setDefault(false);
    m_pBtnJoinConf_Audio->setAutoDefault(false);
    audioLayout->addWidget(m_pBtnJoinConf_Audio);
    col->addWidget(widget_audio);

    centre->addWidget(verticalWidget);
    centre->addStretch();
    root->addLayout(centre);
    root->addStretch();
}

// Dereferences the pointers that setupUi fills. Title and button text are shown as given, so the
// caller passes them already translated.
void CJoinForm::retranslate(const QString &title, const QString &joinButtonText)
{
    m_pBtnClose->setText(QString());
    m_pLblTitle->setText(title);
    // The struct is no QObject and has no tr() of its own, so the translation context is spelled
    // out; it has to match the context in the translation files or the English text is shown.
    m_pEditDisplayName->setPlaceholderText(QCoreApplication::translate("kx_app::views::CJoinForm", "Username in meeting"));
    label_confParams->setText(QCoreApplication::translate("kx_app::views::CJoinForm", "Membership options"));
    m_pChkBoxDisableCamera->setText(QCoreApplication::translate("kx_app::views::CJoinForm", "Turn off Camera"));
    m_pChkBoxDisableMic->setText(QCoreApplication::translate("kx_app::views::CJoinForm", "Turn off Microphone"));
    m_pBtnJoinConf_Video->setText(joinButtonText);
    m_pBtnJoinConf_Audio->setText(QCoreApplication::translate("kx_app::views::CJoinForm", "Audio"));
}

} // namespace kx_app::views
