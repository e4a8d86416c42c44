#pragma once

#include <QWidget>

namespace kx_app::views {

// A blank page of the home window.
class CEmptyForm : public QWidget
{
    Q_OBJECT
public:
    explicit CEmptyForm(QWidget *parent = nullptr) : QWidget(parent) { setObjectName(QStringLiteral("CEmptyForm")); }
};

} // namespace kx_app::views
