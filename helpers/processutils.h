#pragma once

#include <QByteArray>

namespace kx_app::helpers {

class CProcessUtils
{
public:
    // Whether a process with this executable name runs (case does not matter).
    static bool isProcessExisted(const QByteArray &name);
};

} // namespace kx_app::helpers
