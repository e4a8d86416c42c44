/*
 * Shows a centred label whose movie runs only while the dialog is visible: showEvent loads,
 * attaches and starts it, hideEvent stops and detaches it. One movie object serves every show.
 */
#include "views/common/waitingdlg.h"

#include "helpers/generalutils.h"

#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QSpacerItem>

namespace kx_app {
namespace views {

CWaitingDlg::CWaitingDlg(QWidget *parent)
    : CBaseScaleDlg(parent)
    , m_pMovie(new QMovie)
    , m_pictureName(QStringLiteral(":/resources/images/waiting.gif"))
{
    setObjectName(QStringLiteral("CWaitingDlg"));
    resize(400, 300);
    setWindowTitle(QString());
    auto *layout = new QHBoxLayout(this);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    m_pLblDisplay = new QLabel(this);
    m_pLblDisplay->setObjectName(QStringLiteral("m_pLblDisplay"));
    m_pLblDisplay->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_pLblDisplay);
    layout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));

    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    setWindowOpacity(0.7);
    helpers::CGeneralUtils::setStyle(this, QStringLiteral(":/resources/qss/waiting-dlg.qss"));
}

CWaitingDlg::~CWaitingDlg()
{
    qDebug() << "~CWaitingDlg";
    // It was created without a parent and QLabel::setMovie takes no ownership, so the dialog has
    // to delete it.
    delete m_pMovie;
    qDebug() << "done";
}

void CWaitingDlg::setScaledFixedSize(int width, int height)
{
    // Takes unscaled sizes and cuts the products to whole pixels: 101 at a factor of 1.5 becomes
    // 151.
    setFixedSize(int(width * m_scale), int(height * m_scale));
}

void CWaitingDlg::showEvent(QShowEvent *event)
{
    qDebug() << "show";
    CBaseScaleDlg::showEvent(event);
    // The file name is set anew on a stopped movie, which resets its reader before start().
    m_pMovie->stop();
    m_pMovie->setFileName(m_pictureName);
    m_pLblDisplay->setMovie(m_pMovie);
    m_pMovie->start();
}

void CWaitingDlg::hideEvent(QHideEvent *event)
{
    qDebug() << "hide";
    m_pMovie->stop();
    m_pLblDisplay->clear();
    CBaseScaleDlg::hideEvent(event);
}

} // namespace views
} // namespace kx_app
