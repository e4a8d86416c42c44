/*
 * Reads and rewrites the start state in a window's WM_HINTS property through xcb. Both public
 * methods open a connection for the one call and fetch the hints with readHints();
 * clearIconicStart() then writes the whole block back with only the state changed.
 */
#include "platform/x11wmhints.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>

namespace kx_app {
namespace platform {

namespace {

// ICCCM 4.1.2.4: nine CARD32 fields; flags first, initial_state third.
constexpr int kHintFields = 9;
// Flag bit saying that initial_state is set; without it the third field has no meaning.
constexpr uint32_t kStateHint = 1u << 1;
constexpr uint32_t kNormalState = 1;
constexpr uint32_t kIconicState = 3;

// The fields count only when read is true; those the window did not supply stay 0.
struct Hints
{
    bool read = false;
    uint32_t fields[kHintFields] = {};
};

Hints readHints(xcb_connection_t *c, xcb_window_t window)
{
    Hints h;
    xcb_get_property_cookie_t ck =
        xcb_get_property(c, 0, window, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 0, kHintFields);
    // With no error pointer passed, a failed request simply gives a null reply, for instance when
    // the window has gone.
    std::unique_ptr<xcb_get_property_reply_t, decltype(&std::free)> reply(
        xcb_get_property_reply(c, ck, nullptr), &std::free);
    if (!reply || reply->type != XCB_ATOM_WM_HINTS || reply->format != 32)
        return h;
    // The length is in bytes, so a full property of 36 bytes gives n = 9.
    const int n = xcb_get_property_value_length(reply.get()) / 4;
    // Older clients write fewer fields; the state needs the first three.
    if (n < 3)
        return h;
    std::memcpy(h.fields, xcb_get_property_value(reply.get()), size_t(n < kHintFields ? n : kHintFields) * 4);
    h.read = true;
    return h;
}

struct Connection
{
    xcb_connection_t *c = nullptr;
    Connection()
    {
        if (!std::getenv("DISPLAY"))
            return;
        c = xcb_connect(nullptr, nullptr);
        // xcb_connect() does not return null on failure; it returns a connection in an error
        // state, which must still be disconnected.
        if (xcb_connection_has_error(c)) {
            xcb_disconnect(c);
            c = nullptr;
        }
    }
    ~Connection()
    {
        if (c)
            xcb_disconnect(c);
    }
};

} // namespace

bool CX11WmHints::clearIconicStart(unsigned long window)
{
    Connection conn;
    if (!conn.c || !window)
        return false;
    Hints h = readHints(conn.c, xcb_window_t(window));
    if (!h.read)
        return false;
    // Nothing to change counts as success; false is kept for hints that could not be read or
    // written.
    if (!(h.fields[0] & kStateHint) || h.fields[2] != kIconicState)
        return true;
    h.fields[2] = kNormalState;
    // The property is replaced as a whole, so all nine fields go back, the others as they were
    // read.
    xcb_void_cookie_t ck = xcb_change_property_checked(conn.c, XCB_PROP_MODE_REPLACE, xcb_window_t(window),
                                                       XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, kHintFields,
                                                       h.fields);
    // Checked, so the change is in place before the toolkit maps the window
    // over its own connection.
    std::unique_ptr<xcb_generic_error_t, decltype(&std::free)> err(xcb_request_check(conn.c, ck), &std::free);
    return !err;
}

bool CX11WmHints::startsIconic(unsigned long window, bool *ok)
{
    // Set first, so that every early return leaves ok false and the caller can tell "unreadable"
    // from "not iconic".
    if (ok)
        *ok = false;
    Connection conn;
    if (!conn.c || !window)
        return false;
    const Hints h = readHints(conn.c, xcb_window_t(window));
    if (!h.read)
        return false;
    if (ok)
        *ok = true;
    return (h.fields[0] & kStateHint) && h.fields[2] == kIconicState;
}

} // namespace platform
} // namespace kx_app
