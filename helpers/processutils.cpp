/*
 * Answers whether a named process runs by decoding the name from the local 8-bit encoding and
 * asking the platform layer.
 */
#include "helpers/processutils.h"

#include "platform/processinfo.h"

#include <QDebug>

namespace kx_app::helpers {

bool CProcessUtils::isProcessExisted(const QByteArray &name)
{
    qDebug() << "process name:" << name;
    const bool found = vym::platform::processExists(QString::fromLocal8Bit(name));
    qDebug() << "found:" << found;
    return found;
}

} // namespace kx_app::helpers
