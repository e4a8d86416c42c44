/*
 * Builds a frameless window that stays on top, puts a voting page under a title bar of its own,
 * and keeps that bar's buttons in step with the window state. The page widget is made once in the
 * constructor; updateWebPage and releaseWebPage later load and drop its content. Closing is a
 * request: the close button leads through close() to closeEvent, which refuses it and emits
 * sigClose.
 */
#include "views/web/votewidget.h"

#include <QCloseEvent>
#include <QDebug>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/productname.h"
#include "helpers/generalutils.h"

namespace kx_app::views {

VoteWidget::VoteWidget(const CWebPageModels &models, QWidget *parent) : CBaseScaleDlg(parent)
{
    setObjectName(QStringLiteral("VoteWidget"));
    resize(662, 579);
    setWindowTitle(QStringLiteral("Form"));
    auto *layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout"));
    layout->setSpacing(0);
    layout->setContentsMargins(1, 1, 1, 1);
    m_pWgtTitleBar = new QWidget(this);
    m_pWgtTitleBar->setObjectName(QStringLiteral("m_pWgtTitleBar"));
    m_pWgtTitleBar->setFixedHeight(40);
    m_pWgtTitleBar->setAttribute(Qt::WA_StyledBackground, true);
    auto *bar = new QHBoxLayout(m_pWgtTitleBar);
    bar->setObjectName(QStringLiteral("horizontalLayout_2"));
    bar->setSpacing(0);
    bar->setContentsMargins(0, 0, 0, 0);
    bar->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    auto makeButton = [this, bar](const char *name) {
        auto *b = new QPushButton(m_pWgtTitleBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(28, 28);
        b->setFocusPolicy(Qt::NoFocus);
        bar->addWidget(b);
        return b;
    };
    m_pMinBtn = makeButton("m_pMinBtn");
    m_pMaxBtn = makeButton("m_pMaxBtn");
    m_pRestoreBtn = makeButton("m_pRestoreBtn");
    m_pCloseBtn = makeButton("m_pCloseBtn");
    layout->addWidget(m_pWgtTitleBar);
    m_pLayoutContext = new QVBoxLayout;
    m_pLayoutContext->setObjectName(QStringLiteral("m_pLayoutContext"));
    layout->addLayout(m_pLayoutContext, 1);

    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    // Must equal the title bar's height, 40 here; onScreenChanged sets it again after resizing the
    // bar.
    m_dragAreaHeight = m_pWgtTitleBar->height();
    setWindowTitle(models::productName());
    m_pMinBtn->hide();

    // Made without a parent; adding it to the layout below makes this window its parent and owner.
    m_pWebPage = CWebPageForm::create(CWebPageForm::Voting, models, nullptr);
    helpers::CGeneralUtils::setStyle(this, QStringLiteral(":/resources/qss/vote-widget.qss"));
    m_pLayoutContext->addWidget(m_pWebPage);

    connect(m_pMaxBtn, &QPushButton::clicked, this, &VoteWidget::slotOnWinMax);
    connect(m_pRestoreBtn, &QPushButton::clicked, this, &VoteWidget::slotOnWinRestore);
    connect(m_pCloseBtn, &QPushButton::clicked, this, &VoteWidget::slotOnWinClose);
}

VoteWidget::~VoteWidget()
{
    qInfo() << "~VoteWidget";
}

// The scale is passed on last, so it reaches the page in the state updatePage left it in.
void VoteWidget::updateWebPage()
{
    qInfo() << "updateWebPage";
    m_pWebPage->updatePage();
    m_pWebPage->updateScale(scale());
}

void VoteWidget::releaseWebPage()
{
    qInfo() << "releaseWebPage";
    m_pWebPage->releaseCurrentPage();
}

// Compares the whole state, not single flags: a minimized window, or one both minimized and
// maximized, matches neither branch and keeps its buttons as they were.
void VoteWidget::refreshWindowStateBtns()
{
    const Qt::WindowStates state = windowState();
    qInfo() << "VoteWidget::refreshWindowStateBtns, windowState:" << state;
    if (state == Qt::WindowMaximized) {
        m_pMaxBtn->hide();
        m_pRestoreBtn->show();
    } else if (state == Qt::WindowNoState) {
        m_pRestoreBtn->hide();
        m_pMaxBtn->show();
    }
}

void VoteWidget::slotOnWinClose()
{
    close();
}

void VoteWidget::slotOnWinMin()
{
    showMinimized();
}

void VoteWidget::slotOnWinMax()
{
    showMaximized();
}

void VoteWidget::slotOnWinRestore()
{
    showNormal();
}

// Sizes are computed from the base values, not the current ones, so repeated calls do not add up.
// The casts cut fractions off: at scale 1.25 the window is 827 x 712 and the bar and buttons are
// 35 high.
void VoteWidget::onScreenChanged()
{
    qInfo() << "VoteWidget onScreenChanged";
    const double s = scale();
    setFixedSize(int(662 * s), int(570 * s));
    m_pWgtTitleBar->setFixedHeight(int(28 * s));
    m_pWebPage->updateScale(s);
    const int b = int(28 * s);
    for (QPushButton *button : {m_pMaxBtn, m_pMinBtn, m_pCloseBtn, m_pRestoreBtn})
        button->setFixedSize(b, b);
    m_dragAreaHeight = m_pWgtTitleBar->height();
}

// Ignoring the event keeps the window open, whether the request came from the button or from the
// system; hiding it is left to the receiver of sigClose.
void VoteWidget::closeEvent(QCloseEvent *event)
{
    qInfo() << "closeEvent";
    event->ignore();
    emit sigClose();
}

void VoteWidget::showEvent(QShowEvent *event)
{
    qInfo() << "showEvent";
    CBaseScaleDlg::showEvent(event);
    // Until the first show both the maximize and the restore button are unhidden; this picks one.
    refreshWindowStateBtns();
}

void VoteWidget::hideEvent(QHideEvent *event)
{
    qInfo() << "hideEvent";
    CBaseScaleDlg::hideEvent(event);
}

void VoteWidget::changeEvent(QEvent *event)
{
    // Qt sends this event after the state has changed, so windowState() already gives the new one,
    // also when the system and not a button changed it.
    if (event->type() == QEvent::WindowStateChange)
        refreshWindowStateBtns();
    CBaseScaleDlg::changeEvent(event);
}

} // namespace kx_app::views
