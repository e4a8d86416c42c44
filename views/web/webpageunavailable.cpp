/*
 * Fills the whole page with the load-failed layer, which sits in no layout and so is sized by
 * hand.
 */
#include "views/web/webpageunavailable.h"

#include <QPushButton>
#include <QResizeEvent>

#include "views/web/webbrowserloadfailedform.h"

namespace kx_app::views {

CWebPageUnavailable::CWebPageUnavailable(int urlType, QWidget *parent) : CWebPageForm(parent), m_urlType(urlType)
{
    setObjectName(QStringLiteral("CWebBrowserWrapperForm"));
    resize(650, 476);
    m_pFailed = new CWebBrowserLoadFailedForm(this);
    m_pFailed->reloadButton()->hide();
    m_pFailed->setGeometry(rect());
}

void CWebPageUnavailable::updateScale(double scale)
{
    m_pFailed->updateScale(scale);
}

void CWebPageUnavailable::resizeEvent(QResizeEvent *event)
{
    // The constructor sets the first geometry; here the layer takes the new size straight from the
    // event.
    m_pFailed->setGeometry(QRect(QPoint(0, 0), event->size()));
    CWebPageForm::resizeEvent(event);
}

} // namespace kx_app::views
