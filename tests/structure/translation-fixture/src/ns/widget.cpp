/*
 * Returns two tr() texts and one under an explicit context.
 */
#include "ns/widget.h"

#include <QCoreApplication>

namespace a::b {

QString CWidget::texts() const
{
    return tr("Hello") + tr("Allowed") + QCoreApplication::translate("Explicit", "Plain");
}

} // namespace a::b
