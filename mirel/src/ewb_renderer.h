// Draws the whiteboard into the drawing window's GL context. Made, used and
// destroyed on the window thread (the GL calls); the engine feeds it from any
// thread through the calls that take its lock.
#pragma once

#include <mutex>
#include <vector>

#include "ewb_wbengine.h"

namespace ew {

class EWBRenderer {
public:
    EWBRenderer();
    ~EWBRenderer();
    EWBRenderer(const EWBRenderer &) = delete;
    EWBRenderer &operator=(const EWBRenderer &) = delete;

    // Builds the GL program in the current context; false when it cannot.
    bool init();

    void strokeBegin(int x, int y);
    void strokeMove(int x, int y);
    void strokeEnd();
    // Stores the size; the viewport follows at the next draw on the window thread.
    void resize(int width, int height);
    void setShapeType(int shape);
    void setPenColor(float r, float g, float b, float a);
    void setLineWidth(int width);
    void setRenderList(const std::vector<EWBRenderShape> &list);
    // Whether the window shows what lies below it (a compositor blends it).
    void setTransparent(bool transparent) { m_transparent = transparent; }
    // One frame, on the window thread.
    void draw();

    // The vertices of one shape as the frame draws them (normalized pairs).
    static void buildVertices(const EWBRenderShape &shape, std::vector<float> &out);

private:
    void drawShape(const EWBRenderShape &shape);

    std::mutex m_lock;  // everything below
    float m_color[4] = {0, 0, 0, 1};
    float m_penColor[4] = {0, 0, 0, 1};
    float m_begin[2] = {0, 0};
    float m_current[2] = {0, 0};
    int m_lineWidth = 1;
    std::vector<float> m_pencil;
    bool m_changed = false;
    unsigned int m_program = 0;
    int m_positionLoc = -1;
    int m_colorLoc = -1;
    int m_pointSizeLoc = -1;
    int m_isPointLoc = -1;
    int m_width = 0;
    int m_height = 0;
    float m_ratio = 1.0f;
    bool m_viewportDirty = true;
    bool m_transparent = false;
    int m_shape = 0;
    std::vector<float> m_vertices;
    bool m_active = false;
    std::vector<EWBRenderShape> m_renderList;
};

} // namespace ew
