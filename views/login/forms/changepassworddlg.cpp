/*
 * Builds a frameless, window-modal dialog around the password form and closes it once the form
 * reports a change. The constructor stacks a toolbar, a title, a tips row and a content area, then
 * puts the form into the last of these. Checking the input and calling the engine stay in the
 * form; the dialog passes on the new scale and its own moves. On a language change the dialog
 * refreshes the texts it set itself, while the form listens for the same signal on its own.
 */
#include "views/login/forms/changepassworddlg.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/linguist.h"
#include "app/productname.h"
#include "views/common/alertdlg.h"
#include "views/login/forms/loginchangepasswordform.h"

namespace kx_app::views {

CChangePassWordDlg::CChangePassWordDlg(models::CLoginManager *login, const models::CKXSdkManagerRef &engine,
                                       QWidget *parent)
    : CBaseScaleDlg(parent)
{
    setObjectName(QStringLiteral("CChangePassWordDlg"));
    resize(400, 550);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    m_pFrameToolbar = new QWidget(this);
    m_pFrameToolbar->setObjectName(QStringLiteral("m_pFrameToolbar"));
    m_pFrameToolbar->setMinimumHeight(28);
    m_pFrameToolbar->setMaximumHeight(28);
    auto *toolbar = new QHBoxLayout(m_pFrameToolbar);
    toolbar->setContentsMargins(0, 0, 0, 0);
    toolbar->addStretch();
    m_pBtnClose = new QPushButton(m_pFrameToolbar);
    m_pBtnClose->setObjectName(QStringLiteral("m_pBtnClose"));
    m_pBtnClose->setFixedSize(28, 28);
    m_pBtnClose->setCursor(Qt::PointingHandCursor);
    toolbar->addWidget(m_pBtnClose);
    layout->addWidget(m_pFrameToolbar);

    auto *m_pWgtTitle = new QWidget(this);
    m_pWgtTitle->setObjectName(QStringLiteral("m_pWgtTitle"));
    m_pWgtTitle->setMinimumHeight(50);
    m_pWgtTitle->setMaximumHeight(50);
    auto *titleLayout = new QHBoxLayout(m_pWgtTitle);
    titleLayout->setContentsMargins(27, 0, 27, 0);
    m_pLblTitle = new QLabel(m_pWgtTitle);
    m_pLblTitle->setObjectName(QStringLiteral("m_pLblTitle"));
    m_pLblTitle->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    titleLayout->addWidget(m_pLblTitle);
    layout->addWidget(m_pWgtTitle);

    auto *widget_TitleTips = new QWidget(this);
    widget_TitleTips->setObjectName(QStringLiteral("widget_TitleTips"));
    widget_TitleTips->setMinimumHeight(40);
    widget_TitleTips->setMaximumHeight(40);
    auto *tipsLayout = new QHBoxLayout(widget_TitleTips);
    tipsLayout->setContentsMargins(27, 0, 27, 0);
    label_TitleTips = new QLabel(widget_TitleTips);
    label_TitleTips->setObjectName(QStringLiteral("label_TitleTips"));
    label_TitleTips->setWordWrap(true);
    label_TitleTips->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    tipsLayout->addWidget(label_TitleTips);
    layout->addWidget(widget_TitleTips);

    m_pWgtContent = new QWidget(this);
    m_pWgtContent->setObjectName(QStringLiteral("m_pWgtContent"));
    auto *contentLayout = new QHBoxLayout(m_pWgtContent);
    contentLayout->setSpacing(0);
    contentLayout->setContentsMargins(27, 0, 27, 24);
    // Stretch 1 gives this area the height that the fixed rows leave. At 400 x 550 that is 550 - 2
    // (margins) - 28 - 50 - 40 = 430, and the bottom margin of 24 leaves 406 for the form.
    layout->addWidget(m_pWgtContent, 1);

    // Without a system frame there is no native title bar, so the toolbar built above supplies the
    // close button and the height of the drag area.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    retranslateUi();

    m_pChangePassWordForm = new CLoginChangePassWordForm(login, engine, m_pWgtContent);
    contentLayout->addWidget(m_pChangePassWordForm);
    // The form's constructor leaves the tips label empty, so the strength rules appear through
    // this call.
    m_pChangePassWordForm->initPasswordTips();

    connect(m_pBtnClose, &QPushButton::clicked, this, &QDialog::close);
    connect(m_pChangePassWordForm, &CLoginChangePassWordForm::sigPasswordChanged, this,
            &CChangePassWordDlg::slotOnPasswordChanged);
    connect(models::CLinguist::getInstance(), &models::CLinguist::sigLanguageChanged, this,
            &CChangePassWordDlg::slotOnLanguageChanged);
}

void CChangePassWordDlg::retranslateUi()
{
    setWindowTitle(models::productName());
    m_pLblTitle->setText(tr("Update Password"));
    m_pBtnClose->setText(QString());
    label_TitleTips->setText(tr("For your account security, please change the password."));
}

void CChangePassWordDlg::slotOnLanguageChanged()
{
    retranslateUi();
}

// Runs after a successful change; when a check or the engine call fails, the form does not emit
// the signal and the dialog stays open.
void CChangePassWordDlg::slotOnPasswordChanged()
{
    qInfo() << "CChangePassWordDlg::slotOnPasswordChanged";
    close();
}

void CChangePassWordDlg::showEvent(QShowEvent *event)
{
    m_scaleHelper.init(width(), height(), this);
    CBaseScaleDlg::showEvent(event);
    centerWindowOnScreen();
}

// The prompt bubble is a window of its own and does not travel with the dialog, so it is
// repositioned on a move.
void CChangePassWordDlg::moveEvent(QMoveEvent *event)
{
    qInfo() << "CChangePassWordDlg::moveEvent";
    m_pChangePassWordForm->updatePromptPosition();
    CBaseScaleDlg::moveEvent(event);
}

void CChangePassWordDlg::onScreenChanged()
{
    setStyleSheet(QString());
    m_pChangePassWordForm->setScale(m_scale);
    setScaledStyle(QStringLiteral(":/resources/qss/login/change-password-dlg.qss"));
    m_scaleHelper.rescale(m_scale, this);
    // Read last, so that the drag area matches the toolbar's height after the rescale rather than
    // before it.
    m_dragAreaHeight = m_pFrameToolbar->height();
}

} // namespace kx_app::views
