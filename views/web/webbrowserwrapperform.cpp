#include "views/web/webbrowserwrapperform.h"

#include <QDebug>

namespace kx_app::views {

void CWebBrowserWrapperForm::clearWebDiskCache()
{
    qInfo() << "no web profile to clear";
}

} // namespace kx_app::views
