#pragma once

#include <QMetaType>
#include <QRectF>
#include <QString>
#include <QtGlobal>

namespace kx_app::views {

// One cell of a client-drawn layout, built by the layout owners and copied by
// value into the render widgets.
struct CVideoInfo
{
    // Key in the cell map: 600 the local camera, 601 received content, otherwise
    // the remote site's index in the engine's layout.
    int index = -1;
    // Device of the site shown in the cell (-1: none).
    qint64 deviceId = -1;
    bool isMuted = false;
    QString siteName;
    // Cell rectangle in the render widget's coordinates.
    QRectF rect;
};

} // namespace kx_app::views

Q_DECLARE_METATYPE(kx_app::views::CVideoInfo)
