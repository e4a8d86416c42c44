#pragma once

#include <QDialog>

namespace kx_app {
namespace views {

// The share-source chooser. The modal dialog closer closes it (rather than
// rejecting it) before an incoming call or a main window shows.
class CSelectShareContent : public QDialog
{
    Q_OBJECT
public:
    explicit CSelectShareContent(QWidget *parent = nullptr);
};

} // namespace views
} // namespace kx_app
