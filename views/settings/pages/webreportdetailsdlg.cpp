/*
 * Builds a frameless, window-modal window around one diagnosis: a title bar, a table and a copy
 * button. The constructor lays everything out at scale 1.0 and has the shared
 * CWebreportDataTableWidget instance fill the table once; later changes touch only sizes and
 * style, through applyScale. The clipboard text is held apart from the table's data, so the two
 * are only as consistent as the caller made them.
 */
#include "views/settings/pages/webreportdetailsdlg.h"

#include "views/common/alertdlg.h"
#include "views/settings/pages/webreportdatatablewidget.h"

#include <QClipboard>
#include <QDebug>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace kx_app::views {

namespace {
const char *const kStyle = ":/resources/qss/settings/webreport-details-dlg.qss";
}

// Both the diagnosis and its text are kept as copies, so the caller's objects may go away while
// the window is open.
CWebreportDetailsDlg::CWebreportDetailsDlg(QWidget *parent, const kx::engine::KXDiag &diag, const std::string &diagText)
    : CBaseScaleDlg(parent)
    , m_diag(diag)
    , m_diagText(diagText)
{
    setObjectName(QStringLiteral("CWebreportDetailsDlg"));
    resize(764, 516);
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(1, 1, 1, 1);
    auto *frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    outer->addWidget(frame);
    auto *v = new QVBoxLayout(frame);
    v->setSpacing(0);
    v->setContentsMargins(0, 0, 0, 0);

    m_pWgtTitleBar = new QWidget(frame);
    m_pWgtTitleBar->setObjectName(QStringLiteral("m_pWgtTitleBar"));
    m_pWgtTitleBar->setFixedHeight(40);
    auto *t = new QHBoxLayout(m_pWgtTitleBar);
    t->setContentsMargins(0, 0, 0, 0);
    t->addSpacerItem(new QSpacerItem(32, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    m_pLblTitle = new QLabel(tr("Details"), m_pWgtTitleBar);
    m_pLblTitle->setObjectName(QStringLiteral("m_pLblTitle"));
    t->addWidget(m_pLblTitle);
    t->addStretch(1);
    m_BtnClose = new QPushButton(m_pWgtTitleBar);
    m_BtnClose->setObjectName(QStringLiteral("m_BtnClose"));
    m_BtnClose->setFixedSize(28, 28);
    m_BtnClose->setCursor(Qt::PointingHandCursor);
    t->addWidget(m_BtnClose);
    t->addSpacerItem(new QSpacerItem(4, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    v->addWidget(m_pWgtTitleBar);

    auto *body = new QVBoxLayout;
    body->setContentsMargins(24, 24, 24, 24);
    m_pTableWgt = new QTableWidget(frame);
    m_pTableWgt->setObjectName(QStringLiteral("m_pTableWgt"));
    body->addWidget(m_pTableWgt);
    v->addLayout(body, 1);

    auto *toolbar = new QWidget(frame);
    toolbar->setObjectName(QStringLiteral("toolbar"));
    toolbar->setFixedHeight(56);
    auto *tb = new QHBoxLayout(toolbar);
    tb->setContentsMargins(0, 0, 0, 0);
    tb->addStretch(1);
    m_pBtnCopy = new QPushButton(tr("CopyResults"), toolbar);
    m_pBtnCopy->setObjectName(QStringLiteral("m_pBtnCopy"));
    m_pBtnCopy->setFixedSize(104, 32);
    m_pBtnCopy->setCursor(Qt::PointingHandCursor);
    tb->addWidget(m_pBtnCopy);
    tb->addSpacerItem(new QSpacerItem(20, 20, QSizePolicy::Fixed, QSizePolicy::Minimum));
    v->addWidget(toolbar);

    setWindowTitle(QString());
    // Closing deletes the object, so it must be created with new, and a plain pointer to it must
    // not be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    setWindowModality(Qt::WindowModal);
    setScaledStyle(QLatin1String(kStyle));
    CWebreportDataTableWidget::getInstance()->initDetailsTable(m_pTableWgt);
    CWebreportDataTableWidget::getInstance()->updateDetailsTable(m_pTableWgt, m_diag);
    // Scale 1.0 matches the unscaled sizes given above; applyScale repeats this call with the real
    // factor.
    CWebreportDataTableWidget::getInstance()->updateDetailsScale(m_pTableWgt, 1.0);
    connect(m_BtnClose, &QPushButton::clicked, this, &CWebreportDetailsDlg::slotOnClose);
    connect(m_pBtnCopy, &QPushButton::clicked, this, &CWebreportDetailsDlg::on_m_pBtnCopy_clicked);
}

CWebreportDetailsDlg::~CWebreportDetailsDlg() { qInfo(); }

void CWebreportDetailsDlg::showEvent(QShowEvent *event)
{
    qInfo();
    CBaseScaleDlg::showEvent(event);
    centerWindowOnScreen();
}

void CWebreportDetailsDlg::onScreenChanged() { applyScale(m_scale); }

void CWebreportDetailsDlg::applyScale(double scale)
{
    m_scale = scale > 0 ? scale : 1.0;
    // Sizes are cut to whole pixels and never fall below 1: at scale 1.25 the 28 pixel close
    // button becomes 35, and at 0.01 it becomes 1 instead of 0.
    auto px = [this](int n) { return qMax(1, int(n * m_scale)); };
    setScaledStyle(QLatin1String(kStyle));
    resize(px(764), px(516));
    m_pWgtTitleBar->setFixedHeight(px(40));
    m_BtnClose->setFixedSize(px(28), px(28));
    m_pBtnCopy->setFixedSize(px(104), px(32));
    // The toolbar has no member and is found by the object name set in the constructor; if the two
    // names differ, its height stays unscaled.
    if (auto *toolbar = findChild<QWidget *>(QStringLiteral("toolbar")))
        toolbar->setFixedHeight(px(56));
    CWebreportDataTableWidget::getInstance()->updateDetailsScale(m_pTableWgt, m_scale);
}

void CWebreportDetailsDlg::slotOnClose() { close(); }

// The name follows Qt's automatic connection pattern, but the constructor connects it by hand.
// Adding connectSlotsByName would connect it a second time and copy and alert twice per click.
void CWebreportDetailsDlg::on_m_pBtnCopy_clicked()
{
    QGuiApplication::clipboard()->setText(QString::fromUtf8(m_diagText.c_str()), QClipboard::Clipboard);
    AlertDlg::showAlert(this, tr("Prompt"), tr("Details have been copied to the system clipboard"));
}

} // namespace kx_app::views
