#pragma once

#include <QMetaType>

// Drawing tools of the annotation canvases; also carried by the drawing tool
// bars' signals (0 the free pen, 4 the polygon tool).
namespace PW {
enum ModelType { Pen = 0, ColorEraser = 1, Eraser = 2, NitePen = 3, Ploygon = 4 };
enum PLOYGONTYPE { Rectangle = 0, Circle = 1 };
} // namespace PW

Q_DECLARE_METATYPE(PW::ModelType)
Q_DECLARE_METATYPE(PW::PLOYGONTYPE)
