// Visibility of the library's public interface.
#pragma once

// The library is built with hidden visibility; only what carries MIREL_API is
// reachable from the program.
#if defined(_WIN32)
#  if defined(MIREL_BUILDING)
#    define MIREL_API __declspec(dllexport)
#  else
#    define MIREL_API __declspec(dllimport)
#  endif
#else
#  define MIREL_API __attribute__((visibility("default")))
#endif
