/*
 * Lays out the notice dialog and sends both ways of acknowledging it, the button and the Escape
 * key, through slotOnGotIt, which logs and closes. Each show gives the scale helper the dialog's
 * current size, then runs the base handler and centres the window. onScreenChanged sets the style
 * sheet and then rescales through the same helper.
 */
#include "views/login/safesecretpromptdlg.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include "app/windowtitles.h"

namespace kx_app::views {

const char *const CSafeSecretPromptDlg::kPicture = ":/resources/images/login/safe-secret-prompt.png";

CSafeSecretPromptDlg::CSafeSecretPromptDlg(QWidget *parent) : CBaseScaleDlg(parent)
{
    setObjectName(QStringLiteral("CSafeSecretPromptDlg"));
    setWindowTitle(QStringLiteral("Dialog"));
    CWindowTitleKeeper::setPurpose(this, tr("Security notice"));
    resize(311, 439);
    auto *verticalLayout = new QVBoxLayout(this);
    // The fixed 291 pixels hold the button in the lower part of the 439-pixel dialog: 291 plus the
    // button's 36 makes 327, and the stretch at the end takes what margins and spacing leave.
    verticalLayout->addSpacerItem(new QSpacerItem(20, 291, QSizePolicy::Minimum, QSizePolicy::Fixed));
    auto *horizontalLayout = new QHBoxLayout;
    m_pBtnGotIt = new QPushButton(tr("I got it"), this);
    m_pBtnGotIt->setObjectName(QStringLiteral("m_pBtnGotIt"));
    m_pBtnGotIt->setFixedSize(114, 36);
    m_pBtnGotIt->setCursor(Qt::PointingHandCursor);
    horizontalLayout->addWidget(m_pBtnGotIt);
    verticalLayout->addLayout(horizontalLayout);
    verticalLayout->addStretch();
    connect(m_pBtnGotIt, &QPushButton::clicked, this, &CSafeSecretPromptDlg::slotOnGotIt);
}

void CSafeSecretPromptDlg::slotOnGotIt()
{
    qInfo() << "CSafeSecretPromptDlg::slotOnGotIt";
    close();
}

void CSafeSecretPromptDlg::showEvent(QShowEvent *event)
{
    m_scaleHelper.init(width(), height(), this);
    CBaseScaleDlg::showEvent(event);
    centerWindowOnScreen();
}

void CSafeSecretPromptDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        slotOnGotIt();
        return;
    }
    CBaseScaleDlg::keyPressEvent(event);
}

void CSafeSecretPromptDlg::onScreenChanged()
{
    setScaledStyle(QStringLiteral(":/resources/qss/login/safe-secret-prompt-dlg.qss"));
    m_scaleHelper.rescale(m_scale, this);
}

} // namespace kx_app::views
