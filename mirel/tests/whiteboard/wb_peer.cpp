// Another site for the whiteboard tests: one messaging engine and its
// whiteboard in a process of its own (the library keeps one connection per
// process), driven by one command line in, one reply line out.
//
//   open <port> <group> <name>         sign in, join, wait for the history
//   color <r> <g> <b> <a> | width <w>  settings
//   draw <shape> <x0> <y0> [<x> <y>]...  press, moves, release at the last point
//   undo <localSeq>                    "ok <result>"
//   clear
//   count                              "ok <visible entries> <strokes>"
//   entries                            "ok shape r g b a n x0 y0 x1 y1;..." per drawable entry
//   wait <visible> <ms>                "ok" once that many entries are drawable, else "timeout"
//   quit
// Replies begin with "@"; other lines on standard output are not replies.
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "wb_fixture.h"

int main()
{
    using namespace wbtest;
    Site site;
    std::string line;
    std::cout << "@ready" << std::endl;
    while (std::getline(std::cin, line)) {
        std::istringstream in(line);
        std::string cmd;
        in >> cmd;
        std::string reply = "ok";
        if (cmd == "open") {
            int port = 0;
            std::string group, name;
            in >> port >> group >> name;
            site.open(port, group, name.c_str());
            if (!site.wb)
                reply = "error open";
        } else if (!site.wb) {
            reply = "error not open";
        } else if (cmd == "color") {
            float r, g, b, a;
            in >> r >> g >> b >> a;
            site.wb->setPenColor(r, g, b, a);
        } else if (cmd == "width") {
            int w;
            in >> w;
            site.wb->setLineWidth(w);
        } else if (cmd == "draw") {
            int shape, x, y;
            in >> shape >> x >> y;
            site.wb->setShapeType(shape);
            site.wb->setMouseBegin(x, y);
            int lx = x, ly = y;
            while (in >> x >> y) {
                site.wb->setMouseMove(x, y);
                lx = x;
                ly = y;
            }
            site.wb->setMouseEnd(lx, ly);
        } else if (cmd == "undo") {
            int seq;
            in >> seq;
            // Wait for the server seqs of own strokes first, as a user would.
            eventually([&] {
                for (const auto &s : site.strokes())
                    if (s.seq == 0)
                        return false;
                return true;
            }, 5000);
            reply = std::string("ok ") + (site.wb->undo(seq) ? "1" : "0");
        } else if (cmd == "clear") {
            site.wb->clearCanvas();
        } else if (cmd == "count") {
            reply = "ok " + std::to_string(site.visible()) + " " + std::to_string(site.strokes().size());
        } else if (cmd == "entries") {
            std::ostringstream out;
            out << "ok";
            for (const auto &e : site.wb->getWhiteBoardDataList()) {
                out << " " << e.shape << " " << e.r << " " << e.g << " " << e.b << " " << e.a << " " << e.pointCount;
                for (int i = 0; i < e.pointCount && i < 2; ++i)
                    out << " " << e.points[i].x << " " << e.points[i].y;
                out << ";";
            }
            reply = out.str();
        } else if (cmd == "wait") {
            size_t n = 0;
            int ms = 0;
            in >> n >> ms;
            reply = eventually([&] { return site.visible() == n; }, ms) ? "ok" : "timeout";
        } else if (cmd == "quit") {
            std::cout << "@ok" << std::endl;
            break;
        } else {
            reply = "error unknown";
        }
        std::cout << "@" << reply << std::endl;
    }
    site.close();
    return 0;
}
