#include "views/share/selectsharecontent.h"

namespace kx_app {
namespace views {

CSelectShareContent::CSelectShareContent(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("CSelectShareContent"));
    setWindowTitle(tr("Select the content to share"));
}

} // namespace views
} // namespace kx_app
