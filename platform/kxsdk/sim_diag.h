#pragma once
// The network test tool of the simulated engine: a real timed UDP test
// against an echo responder (the development server's, `--net`). Each probe
// belongs to one engine; the report is the network check report's JSON.
#include <string>

namespace kxsim {

// Starts sending to host:port (an IPv4 address) at about bw_k kbit/s. Returns
// false when the address cannot be used (the caller then reports as before).
bool diagProbeStart(const void* engine, const std::string& host, int port, unsigned bw_k);
// The report of the running or finished probe, or empty when none ran.
std::string diagProbeReport(const void* engine, unsigned bw_k);
void diagProbeStop(const void* engine);

} // namespace kxsim
