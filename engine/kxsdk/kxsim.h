// Extra C interface of the simulated engine, for tests and tools only; the
// program never calls it. Entries of the journal read like
//   joinConference(conference_name=1234, name_type=0, display_name=Ann, password=[set], type=0)
// Secrets never appear in it: a password shows as [empty], [set], [encoded:0] or
// [encoded:1] (the mode it was encoded with), codes and keys as [set] or [empty].
// Setting the environment variable KXSIM_JOURNAL to a file path mirrors every
// entry to that file, one line each.
#pragma once

#include "engine/kxsdk/kxengine.h"

extern "C" {

// Number of journal entries since the start or the last clear.
KXSDK_API int kxsim_journal_size(void);
// Copies entry `index` zero-terminated into `buf` (truncated to `size` bytes);
// returns the entry's full length, or -1 when there is no such entry.
KXSDK_API int kxsim_journal_entry(int index, char* buf, int size);
KXSDK_API void kxsim_journal_clear(void);

// From now on, operation `operation` (its name in the journal) returns `code`
// without doing anything; code 0 lifts the forcing. Forcings hold for every
// engine of the process until cleared. A world file can force results too.
KXSDK_API void kxsim_force_result(const char* operation, int code);
KXSDK_API void kxsim_clear_forced_results(void);

// Raises a scenario event in the newest live engine. `args` is
// "key=value;key=value" (may be null). Events and their keys are listed in
// docs/kxsdk-sim.md. Returns 0, 2 when there is no live engine, 5 for an
// unknown event or bad arguments.
KXSDK_API int kxsim_inject(const char* event, const char* args);

// Waits until every engine's event queue is empty and no handler runs;
// returns 1 when idle, 0 when `timeout_ms` passed first.
KXSDK_API int kxsim_wait_idle(int timeout_ms);

// Frame buffers delivered and not yet handed back with releaseFrame.
KXSDK_API int kxsim_outstanding_frames(void);
// Frames delivered since the engine started.
KXSDK_API long long kxsim_delivered_frames(void);

// Engines created and not yet deleted, and engines created in all.
KXSDK_API int kxsim_live_engines(void);
KXSDK_API int kxsim_created_engines(void);

// One setting of the newest engine as text (noiseSuppression, virtualBackground,
// preview, micMeter, hd, highFps, renderType, bandwidth, beautify, brightness,
// audioFile, audioPlaying, mic, speaker, camera); 0 on success.
KXSDK_API int kxsim_setting(const char* name, char* buf, int size);
// Pictures handed to setLocalContentSource as type 3 (whiteboard and screen captures of
// the program) by every engine of the process.
KXSDK_API long long kxsim_local_content_pictures(void);
}
