/*
 * Gives the in-call web windows their shared frame: a title bar with maximise, restore and close
 * buttons above an embedded page form. The Design passed in by a subclass sets the page, size and
 * title text, and whether the title follows the page. Page titles pass through titleFor before
 * they reach the title bar. Closing only emits sigClose, and the owner acts on it.
 */
#include "views/panels/web/confwebdlgbase.h"

#include "app/productname.h"
#include "views/web/webpageform.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QCursor>
#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace kx_app::views {

namespace {
const char *const kQss = ":/resources/qss/conf-mngt-dlg.qss";
// A page titled with just this name says nothing about itself, so titleFor shows the window's own
// title instead.
const char *const kProductDisplayName = "Vymora";
} // namespace

CConfWebDlgBase::CConfWebDlgBase(const Design &design, const CWebPageModels &models, QWidget *parent)
    : CBaseScaleDlg(parent)
    , m_design(design)
{
    setObjectName(QString::fromLatin1(design.className));
    resize(design.width, design.height);
    setMinimumSize(0, 0);
    auto *v = new QVBoxLayout(this);
    v->setObjectName(QStringLiteral("verticalLayout"));
    v->setSpacing(0);
    v->setContentsMargins(1, 1, 1, 1);
    m_titleBar = new QWidget(this);
    m_titleBar->setObjectName(QStringLiteral("m_pWgtTitleBar"));
    m_titleBar->setAttribute(Qt::WA_StyledBackground);
    m_titleBar->setFixedHeight(40);
    auto *h = new QHBoxLayout(m_titleBar);
    h->setObjectName(QStringLiteral("horizontalLayout"));
    h->setSpacing(0);
    h->setContentsMargins(0, 0, 0, 0);
    auto *fixed = new QLabel(m_titleBar);
    fixed->setObjectName(QStringLiteral("label_fixed"));
    fixed->setFixedWidth(48);
    m_title = new QLabel(m_titleBar);
    m_title->setObjectName(QStringLiteral("label_title"));
    m_title->setTextFormat(Qt::PlainText);
    auto button = [this](const char *name) {
        auto *b = new QPushButton(m_titleBar);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(28, 28);
        b->setCursor(Qt::PointingHandCursor);
        return b;
    };
    h->addWidget(fixed);
    h->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    h->addWidget(m_title);
    h->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_max = button("m_pBtnMax");
    m_restore = button("m_pBtnRestore");
    m_close = button("m_pBtnClose");
    h->addWidget(m_max);
    h->addWidget(m_restore);
    h->addWidget(m_close);
    v->addWidget(m_titleBar);
    m_context = new QVBoxLayout;
    m_context->setObjectName(QStringLiteral("m_pLayoutContext"));
    v->addLayout(m_context);
    m_title->setText(ownTitle());

    // Made without a parent; adding it to the layout below hands it to this window, which deletes
    // it with its other children.
    m_webForm = CWebPageForm::create(design.pageType, models, nullptr);
    qInfo() << design.className;
    m_dragAreaHeight = m_titleBar->height();
    setWindowTitle(models::productName());
    setWindowFlags(Qt::FramelessWindowHint);
    m_context->addWidget(m_webForm);
    // Only one of the maximise and restore buttons shows at a time.
    m_restore->hide();
    // An empty title passes through titleFor unchanged, so a title that follows the page starts
    // blank until the page reports one.
    if (design.titleFollowsPage)
        updateTitle(QString());
    connect(m_max, &QPushButton::clicked, this, &CConfWebDlgBase::slotOnWinMax);
    connect(m_restore, &QPushButton::clicked, this, &CConfWebDlgBase::slotOnWinRestore);
    connect(m_close, &QPushButton::clicked, this, &CConfWebDlgBase::slotOnWinClose);
    if (design.titleFollowsPage) {
        connect(m_webForm, &CWebPageForm::sigtitleChanged, this, &CConfWebDlgBase::slottitleChanged);
        connect(m_webForm, &CWebPageForm::sigtitleFinished, this, &CConfWebDlgBase::slottitleFinished);
    }
    qInfo() << "done";
}

CConfWebDlgBase::~CConfWebDlgBase()
{
    qInfo() << "~" << m_design.className;
    qInfo() << "done";
}

QString CConfWebDlgBase::ownTitle() const
{
    // The class name is the translation context, matching the one under which each subclass lists
    // its text. The lookup runs at each call.
    return QCoreApplication::translate(m_design.className, m_design.titleText);
}

// Returns false when the title bar should keep its present text, and then leaves shown untouched.
// Surrounding spaces are ignored when comparing with the product name, but any other title is
// passed on as it came.
bool CConfWebDlgBase::titleFor(const QString &pageTitle, const QString &ownTitle, QString *shown)
{
    // A title holding the sign-in token (a page showing its own address) never
    // reaches the title bar.
    if (pageTitle.contains(QStringLiteral("token")) && !pageTitle.trimmed().isEmpty())
        return false;
    *shown = pageTitle.trimmed() == QLatin1String(kProductDisplayName) ? ownTitle : pageTitle;
    return true;
}

void CConfWebDlgBase::updateTitle(const QString &title)
{
    QString shown;
    if (titleFor(title, ownTitle(), &shown))
        m_title->setText(shown);
}

void CConfWebDlgBase::updateWebPage()
{
    if (m_design.logsPageOperations)
        qInfo() << "updateWebPage";
    m_webForm->updatePage();
}

void CConfWebDlgBase::refreshWebPage()
{
    if (m_design.logsPageOperations)
        qInfo() << "refreshWebPage";
    m_webForm->refresh();
}

void CConfWebDlgBase::releaseWebPage()
{
    if (m_design.logsPageOperations)
        qInfo() << "releaseWebPage";
    m_webForm->releaseCurrentPage();
}

// Fills the available area of the screen under the mouse pointer, or of the window's own screen if
// the pointer is on none. This is done by size and position, not by Qt's maximised state, so
// m_bMax has to record it.
void CConfWebDlgBase::slotOnWinMax()
{
    qInfo() << "slotOnWinMax";
    m_max->hide();
    m_restore->show();
    // Must be saved before the resize, as slotOnWinRestore goes back to exactly this rectangle.
    m_normalRect = geometry();
    QScreen *screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = this->screen();
    if (screen) {
        const QRect avail = screen->availableGeometry();
        setFixedSize(avail.size());
        move(avail.topLeft());
    }
    // Set after the move, so the moveEvent it causes does not take the window for one being
    // dragged out of its maximised state.
    m_bMax = true;
}

void CConfWebDlgBase::slotOnWinRestore()
{
    qInfo() << "slotOnWinRestore";
    m_max->show();
    m_restore->hide();
    setFixedSize(m_normalRect.size());
    move(m_normalRect.topLeft());
    m_bMax = false;
}

void CConfWebDlgBase::slotOnWinClose()
{
    qInfo() << "slotOnWinClose";
    // Ends in closeEvent, which refuses the close and emits sigClose; the window stays until its
    // owner hides it.
    close();
}

void CConfWebDlgBase::slottitleChanged(QString title)
{
    qInfo() << "title changed";
    updateTitle(title);
}

void CConfWebDlgBase::slottitleFinished(QString title)
{
    qInfo() << "title finished";
    // The final title goes through the same filter as the changes before it.
    updateTitle(title);
}

void CConfWebDlgBase::closeEvent(QCloseEvent *event)
{
    // The owner decides whether to release the page and hide.
    qInfo() << "closeEvent";
    event->ignore();
    emit sigClose();
}

void CConfWebDlgBase::hideEvent(QHideEvent *event)
{
    qInfo() << "hideEvent";
    CBaseScaleDlg::hideEvent(event);
}

void CConfWebDlgBase::moveEvent(QMoveEvent *event)
{
    // Dragging a maximised window by its title bar first brings back its normal size.
    if (m_bDragging && m_bMax)
        slotOnWinRestore();
    CBaseScaleDlg::moveEvent(event);
}

void CConfWebDlgBase::showEvent(QShowEvent *event)
{
    qInfo() << "showEvent";
    setAttribute(Qt::WA_Mapped);
    m_scaleHelper.init(width(), height(), this);
    CBaseScaleDlg::showEvent(event);
    // Comes last, once the base class has handled the show.
    centerWindowOnScreen();
}

void CConfWebDlgBase::changeEvent(QEvent *event)
{
    // Change events end here and are not passed on to the base class.
    Q_UNUSED(event);
}

void CConfWebDlgBase::onScreenChanged()
{
    qInfo() << "onScreenChanged" << m_scale;
    setScaledStyle(QString::fromLatin1(kQss));
    m_scaleHelper.rescaleChildren(m_scale, this, !m_bMax);
    m_webForm->updateScale(m_scale);
    // Read after the rescale, so the area that can be dragged matches the new title bar.
    m_dragAreaHeight = m_titleBar->height();
    // The title's new font size must widen its label at once.
    m_title->updateGeometry();
    // Drops the layout's cached sizes so that it asks the title label for its new width.
    m_titleBar->layout()->invalidate();
}

} // namespace kx_app::views
