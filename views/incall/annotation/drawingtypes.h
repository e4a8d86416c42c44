#pragma once

#include <QMetaType>

// Drawing tools shared by the annotation bars and the annotation layers.
namespace PW {
// 0 the free pen, 4 the polygon tool.
enum ModelType { PEN = 0, LINE = 1, ARROW = 2, TEXT = 3, POLYGON = 4 };
// Kind of polygon: 0 rectangle, 1 circle.
enum PLOYGONTYPE { RECTANGLE = 0, CIRCLE = 1 };
} // namespace PW

Q_DECLARE_METATYPE(PW::ModelType)
Q_DECLARE_METATYPE(PW::PLOYGONTYPE)
