/*
 * Looks the product name up afresh on each call, caching nothing.
 */
#include "app/productname.h"

#include <QCoreApplication>

namespace kx_app::models {

QString productName()
{
    const QString name = QCoreApplication::translate("ProductName", "PROD_NAME");
    // translate() returns the key itself when no translation matches.
    return name == QLatin1String("PROD_NAME") ? QStringLiteral("Vymora") : name;
}

} // namespace kx_app::models
