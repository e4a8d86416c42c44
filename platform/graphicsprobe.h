#pragma once

namespace kx_app {
namespace platform {

// Result of asking the system for a Direct3D 9Ex device object.
enum class Direct3DProbe {
    LibraryMissing, // the Direct3D 9 library cannot be loaded
    CreateFailed,   // the library is there but no device object can be created
    Created,        // a device object was created (and released again)
};

// Only Windows has Direct3D; everywhere else Qt keeps its default OpenGL
// selection, exactly as on a Windows machine without the library.
inline Direct3DProbe probeDirect3D9Ex()
{
    return Direct3DProbe::LibraryMissing;
}

} // namespace platform
} // namespace kx_app
