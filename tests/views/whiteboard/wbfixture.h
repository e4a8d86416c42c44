/*
 * Gives the whiteboard tests a settings folder, an engine link with no engine behind it and a
 * builder for draw records. Call initUserConfig() before a view touches the user settings. A
 * RecordingLink is the default link while it lives: what the views send through it ends up in
 * calls, and what they fetch comes from records, which a test fills using record().
 */
#pragma once

#include <QColor>
#include <QDir>
#include <QFile>
#include <QPoint>
#include <QString>
#include <QStringList>

#include "helpers/userconfigutils.h"
#include "testsupport.h"

#include <vector>

#include "views/whiteboard/native/whiteboardenginelink.h"

namespace wbtest {

// A private program folder, so the user settings the views read and write stay
// inside the test.
inline void initUserConfig()
{
    const QString folder = vymtest::testRoot() + "/wb-app";
    QDir().mkpath(folder);
    kx_app::helpers::CUserConfigUtils::initInstance(QFile::encodeName(folder + "/TalveskVym").constData());
}

// A whiteboard engine link that records every call as text and serves a list
// of records the test fills.
class RecordingLink : public kx_app::views::WhiteBoardEngineLink
{
public:
    // Registers itself and leaves no default link when destroyed, so it should outlive the boards
    // that use it.
    RecordingLink() { setDefault(this); }
    ~RecordingLink() override { setDefault(nullptr); }

    bool joined = true;
    bool history = false;
    QStringList calls;
    std::vector<ew::EWBDrawData> records;
    // Lets a test see how often the records were asked for.
    int fetches = 0;

    bool isJoined() const override { return joined; }
    bool historyReceived() const override { return history; }
    void setMouseBegin(int x, int y) override { calls << QStringLiteral("begin %1 %2").arg(x).arg(y); }
    void setMouseMove(int x, int y) override { calls << QStringLiteral("move %1 %2").arg(x).arg(y); }
    void setMouseEnd(int x, int y) override { calls << QStringLiteral("end %1 %2").arg(x).arg(y); }
    void setShapeType(int s) override { calls << QStringLiteral("shape %1").arg(s); }
    void setLineWidth(int w) override { calls << QStringLiteral("width %1").arg(w); }
    void setPenColor(float r, float g, float b, float a) override
    {
        calls << QStringLiteral("color %1 %2 %3 %4").arg(double(r)).arg(double(g)).arg(double(b)).arg(double(a));
    }
    void clearCanvas() override { calls << QStringLiteral("clear"); }
    void undo(int seq) override { calls << QStringLiteral("undo %1").arg(seq); }
    void setUndoType(int t) override { calls << QStringLiteral("undotype %1").arg(t); }
    void resizeCanvas(int w, int h) override { calls << QStringLiteral("resize %1 %2").arg(w).arg(h); }
    // The list is new on each call, but its pointers lead into records. Don't add or remove
    // records before releaseList(), which deletes the list and leaves the records alone.
    std::vector<ew::EWBDrawData *> *fetchList() override
    {
        ++fetches;
        auto *list = new std::vector<ew::EWBDrawData *>;
        for (auto &r : records)
            list->push_back(&r);
        return list;
    }
    void releaseList(std::vector<ew::EWBDrawData *> *list) override { delete list; }
};

inline ew::EWBDrawData record(int shape, QColor c, int width, const std::vector<QPoint> &pts)
{
    ew::EWBDrawData d{};
    d.shape = shape;
    d.r = c.red();
    d.g = c.green();
    d.b = c.blue();
    d.a = c.alpha();
    d.lineWidth = width;
    d.pointCount = int(pts.size());
    for (size_t i = 0; i < pts.size() && i < 512; ++i) {
        d.points[i].x = int16_t(pts[i].x());
        d.points[i].y = int16_t(pts[i].y());
    }
    return d;
}

} // namespace wbtest
