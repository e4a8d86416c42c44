#pragma once

class QWebChannel;

namespace kx_app::views {

// Stops a web channel's property-update ticker while it has nothing to send.
//
// Qt 5.15's channel starts a repeating 50 ms timer each time the page reports
// itself idle and stops it only when it sends a batch of property changes, so
// a page whose objects never change a property wakes the GUI thread 20 times a
// second for as long as it is open. This watches the channel's publisher: at
// its first tick the channel's updates are blocked and unblocked again, which
// sends whatever is pending at once (what the tick itself would have done) and
// stops the timer. A later property change starts the timer again, and its tick
// sends the change as before; signals never wait for the timer.
//
// Call after the channel is made; it does nothing if the channel's publisher
// cannot be found (the channel then keeps its own timing). Returns whether
// it is watching.
bool keepWebChannelQuietWhenIdle(QWebChannel *channel);

} // namespace kx_app::views
