// Counts the program's waits on the X server: every call that blocks until
// the server has answered (a reply, a request check) is one round trip.
#pragma once

namespace vymbench {

struct XcbTraffic
{
    long roundTrips = 0;  // waits for a reply or a request check
    long flushes = 0;     // output buffers pushed to the server
};

XcbTraffic xcbTraffic();
// With VYM_BENCH_XTRACE set: the most frequent callers of round trips since the
// last call, most frequent first.
void printRoundTripCallers();
void forgetRoundTripCallers();

} // namespace vymbench
