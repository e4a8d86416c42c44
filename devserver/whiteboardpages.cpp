/*
 * Plays the whiteboard server: it hands out a self-contained drawing page with its script library,
 * and takes picture uploads. Uploads are parsed from the raw request head and body, checked for a
 * token cookie and a non-empty file part, and then only counted; the picture itself is not kept.
 * Both entry points return false for a path that is not theirs and true once they have filled the
 * answer, error answers included.
 */
#include "whiteboardpages.h"

#include <QFile>

namespace {

// The program drives the page through functions on window; each records its call and then changes
// the state or the stroke list. redraw() repaints everything from that list, so undo is a pop
// followed by a repaint, and a stroke keeps the tool, width and colour it was drawn with (level 3
// gives width 6). The list is emptied through its length because window.boardStrokes refers to the
// same array. The bridge is set up only where qt.webChannelTransport exists, so the page also
// opens in an ordinary browser, without the bridge.
const char kBoardPage[] = R"HTML(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>Whiteboard</title>
<script src="qwebchannel.js"></script>
<style>html,body{margin:0;height:100%;overflow:hidden;background:#fff}
canvas{display:block;width:100%;height:100%}</style></head>
<body><canvas id="board"></canvas>
<script>
(function () {
  var canvas = document.getElementById('board');
  var ctx = canvas.getContext('2d');
  var state = { tool: 'pencil', width: 1, color: 'rgba(0,0,0,1)', background: 'white', started: false };
  var strokes = [];
  window.recordedCalls = [];
  window.boardState = state;
  window.boardStrokes = strokes;
  function record(name, args) { window.recordedCalls.push(name + '(' + args.map(function (a) { return JSON.stringify(a); }).join(',') + ')'); }
  function size() { canvas.width = window.innerWidth; canvas.height = window.innerHeight; redraw(); }
  function redraw() {
    ctx.fillStyle = state.background === 'black' ? '#000' : (state.background === 'img' ? '#dde7f3' : '#fff');
    ctx.fillRect(0, 0, canvas.width, canvas.height);
    strokes.forEach(function (s) {
      ctx.strokeStyle = s.color; ctx.lineWidth = s.width; ctx.lineCap = 'round'; ctx.lineJoin = 'round';
      ctx.globalAlpha = s.tool === 'nitePen' ? 0.4 : 1;
      ctx.beginPath();
      s.points.forEach(function (p, i) { if (i) ctx.lineTo(p[0], p[1]); else ctx.moveTo(p[0], p[1]); });
      ctx.stroke();
    });
    ctx.globalAlpha = 1;
  }
  // Called by the program.
  window.startBoard = function () { record('startBoard', []); state.started = true; };
  window.disconnect = function () { record('disconnect', []); state.started = false; };
  window.pencil = function (kind) { record('pencil', [kind]); state.tool = kind; };
  window.lineWight = function (level) { record('lineWight', [level]); state.width = 2 * level; };
  window.changeColor = function (json) {
    record('changeColor', [json]);
    var c = JSON.parse(json);
    state.color = 'rgba(' + c.r + ',' + c.g + ',' + c.b + ',' + c.a + ')';
  };
  window.eraser = function () { record('eraser', []); state.tool = 'eraser'; };
  window.changeBackground = function (name) { record('changeBackground', [name]); state.background = name; redraw(); };
  window.undoLastOperation = function () { record('undoLastOperation', []); strokes.pop(); redraw(); };
  window.clearProject = function () { record('clearProject', []); strokes.length = 0; redraw(); };
  // Drawing with the mouse, and a stroke tests can add directly.
  window.addStroke = function (points) {
    strokes.push({ tool: state.tool, width: state.tool === 'eraser' ? 16 : state.width,
                   color: state.tool === 'eraser' ? '#fff' : state.color, points: points });
    redraw();
  };
  var current = null;
  canvas.addEventListener('mousedown', function (e) { current = [[e.offsetX, e.offsetY]]; });
  canvas.addEventListener('mousemove', function (e) { if (current) current.push([e.offsetX, e.offsetY]); });
  canvas.addEventListener('mouseup', function () { if (current && current.length > 1) window.addStroke(current); current = null; });
  window.addEventListener('resize', size);
  size();
  if (typeof qt !== 'undefined' && qt.webChannelTransport) {
    new QWebChannel(qt.webChannelTransport, function (channel) {
      var bridge = channel.objects.qtWebObj;
      window.qtWebObj = bridge;
      var token = new URLSearchParams(location.search).get('jwt') || '';
      bridge.webLog('board page loaded, token ' + (token ? 'present' : 'missing'));
      if (token) bridge.boardConnected();
      else bridge.tokenExpired();
    });
  }
})();
</script></body></html>
)HTML";

} // namespace

namespace {
// Shared by the whole process and raised only by uploads answered with 200.
int g_uploads = 0;
} // namespace

int WhiteBoardPages::contentLength(const QByteArray &head)
{
    // Header names are compared without regard to case, and trimming removes the "\r" that
    // splitting at "\n" leaves. The first matching line decides; a negative or unreadable number
    // counts as 0.
    for (const QByteArray &line : head.split('\n')) {
        const QByteArray l = line.trimmed();
        if (l.toLower().startsWith("content-length:"))
            return qMax(0, l.mid(15).trimmed().toInt());
    }
    return 0;
}

int WhiteBoardPages::uploads()
{
    return g_uploads;
}

bool WhiteBoardPages::upload(const QString &path, const QByteArray &head, const QByteArray &body,
                             WebPages::Answer *a)
{
    if (path != QLatin1String("/acs/upload"))
        return false;
    a->type = "application/json";
    QByteArray cookie, type;
    const QList<QByteArray> lines = head.split('\n');
    // The request line comes first in the head. Another HTTP method is not turned away here: it
    // skips the body scan and ends as "no file".
    const bool post = lines.value(0).startsWith("POST ");
    for (const QByteArray &line : lines) {
        const QByteArray l = line.trimmed();
        if (l.toLower().startsWith("cookie:"))
            cookie = l.mid(7).trimmed();
        else if (l.toLower().startsWith("content-type:"))
            type = l.mid(13).trimmed();
    }
    QByteArray jwt;
    for (const QByteArray &c : cookie.split(';')) {
        const QByteArray kv = c.trimmed();
        if (kv.startsWith("jwt="))
            jwt = kv.mid(4);
    }
    if (jwt.isEmpty()) {
        a->status = 401;
        a->body = "{\"result\":\"no token\"}";
        return true;
    }
    const int b = type.indexOf("boundary=");
    // Inside the body each delimiter is the announced boundary with "--" in front: boundary=abc is
    // searched for as "--abc". All that follows "boundary=" is taken, so it has to be the header's
    // last parameter.
    const QByteArray boundary = b < 0 ? QByteArray() : "--" + type.mid(b + 9).replace("\"", "");
    bool file = false;
    if (post && !boundary.isEmpty()) {
        int at = 0;
        // Each pass steps past one delimiter, so the scan moves forward and ends. After the
        // closing delimiter there is normally no blank line left to find, which leaves the loop
        // through the break.
        while ((at = body.indexOf(boundary, at)) >= 0) {
            at += boundary.size();
            const int headEnd = body.indexOf("\r\n\r\n", at);
            if (headEnd < 0)
                break;
            const QByteArray partHead = body.mid(at, headEnd - at);
            const int next = body.indexOf(boundary, headEnd);
            // The data starts 4 bytes after headEnd, behind the blank line, and ends 2 bytes
            // before the next delimiter, whose line break is not data. With headEnd 100 and next
            // 120 the length is 118 - 104 = 14; an empty part has next at 106 and gives 0. Without
            // a next delimiter the data runs to the end of the body.
            const int len = (next < 0 ? body.size() : next - 2) - (headEnd + 4);
            if (partHead.contains("name=\"file\"") && len > 0)
                file = true;
        }
    }
    if (!file) {
        a->status = 400;
        a->body = "{\"result\":\"no file\"}";
        return true;
    }
    ++g_uploads;
    a->status = 200;
    a->body = "{\"result\":\"ok\"}";
    return true;
}

bool WhiteBoardPages::serve(const QString &path, const QString &, WebPages::Answer *a)
{
    if (path == QLatin1String("/acs/index.html") || path == QLatin1String("/acs/")) {
        a->status = 200;
        a->type = "text/html; charset=utf-8";
        a->body = QByteArray(kBoardPage);
        return true;
    }
    if (path == QLatin1String("/acs/qwebchannel.js")) {
        QFile f(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
        // The page asks for the script by a relative name, which resolves to this path when the
        // page was loaded from "/acs/".
        a->status = f.open(QIODevice::ReadOnly) ? 200 : 404;
        a->type = "application/javascript";
        a->body = f.readAll();
        return true;
    }
    return false;
}
