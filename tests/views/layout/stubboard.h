/*
 * Lets a test see which whiteboard hooks its owner called and in what order. Seven hooks append a
 * word to one shared list; the others, such as those for pens, colours and backgrounds, have empty
 * bodies and leave no trace.
 */
#pragma once

// A whiteboard view that draws nothing and needs no server: the layout tests
// open whiteboard windows without a web engine or a whiteboard conversation.

#include <QStringList>

#include "views/whiteboard/window/whiteboardbasewidget.h"

namespace layouttest {

class StubBoard : public kx_app::views::WhiteBoardBaseWidget
{
public:
    // Grows in call order and is not emptied by the class, so a test interested in later calls
    // alone has to clear it first.
    QStringList calls;
    void didStartWhiteBoard() override { calls << "start"; }
    void didHideWhiteboard() override { calls << "hide"; }
    void didDisconnectWhiteboard() override { calls << "disconnect"; }
    void didUsePencil() override {}
    void didChangePencilLineWight(int) override {}
    void didChangePencilColor(int, int, int) override {}
    void didUseNitePen() override {}
    void didChangeNitePenLineWight(int) override {}
    void didChangeNitePenColor(int, int, int) override {}
    void didUseEraser() override {}
    void didChangeWhiteBackGround() override {}
    void didChangeBlackBackGround() override {}
    void didChangeBackGround() override {}
    void didChangeCustomBackGround(QString) override {}
    void didRevokeOperation() override {}
    void didClearUp() override { calls << "clear"; }
    // The bool is formatted as a number, so the entries read "sending 1" and "sending 0".
    void setIsSendWhiteBoard(bool s) override { calls << QString("sending %1").arg(s); }
    void updatePage() override { calls << "updatePage"; }
    void releaseCurrentPage() override { calls << "release"; }
    void didChangeCircle() override {}
    void didChangeRectangle() override {}
    void updateScale(double) override {}
    void donotWait(bool) override {}
};

} // namespace layouttest
