#!/usr/bin/env bash
# Builds the project with sanitizers into a folder of its own and runs the
# tests there (under Xvfb, like test.sh).
#
#   scripts/sanitize.sh [address,undefined | thread] [all | ctest arguments...]
#
# "all" (or nothing) runs the whole suite, window tests and end-to-end runs of
# the program included; ctest arguments such as "-R mirel" limit the run
# instead. The fuzz tests are left out of every run here: they are built with
# clang and run under AddressSanitizer and UndefinedBehaviorSanitizer in the
# ordinary suite already.
#
# The build goes to build-asan-ubsan/ or build-tsan/ (VYM_SANITIZE_BUILD_DIR
# changes it). VYM_SANITIZE_TARGETS limits the build to some targets (CMake
# folder targets such as "mirel/all" work too). VYM_JOBS sets the compile jobs,
# VYM_TEST_JOBS the tests run at once. Reports inside Qt, Mesa or system
# libraries are suppressed by the files in scripts/sanitizers/ (each line says
# why); a report in our code fails its test.
#
# ThreadSanitizer: Debian's Qt is not built with it, so Qt's own locking is
# invisible and programs using Qt threads get reports that are not real. "all"
# therefore means, for "thread", the tests of the messaging library and the
# simulated engine (no Qt); ctest arguments can still pick others.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
kind=${1:-address,undefined}
[ $# -gt 0 ] && shift
case "$kind" in
  address,undefined|undefined,address) name=asan-ubsan ;;
  address) name=asan ;;
  undefined) name=ubsan ;;
  thread) name=tsan ;;
  *) echo "usage: $0 [address,undefined|thread] [ctest arguments...]" >&2; exit 2 ;;
esac
build=${VYM_SANITIZE_BUILD_DIR:-$root/build-$name}
bash "$root/scripts/setup-deps.sh"
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVYM_SANITIZE="$kind" \
  -DVYM_BUILD_BENCH=OFF >/dev/null
jobs=${VYM_JOBS:-$(nproc)}
if [ -n "${VYM_SANITIZE_TARGETS:-}" ]; then
  # shellcheck disable=SC2086
  cmake --build "$build" -j "$jobs" --target $VYM_SANITIZE_TARGETS
else
  cmake --build "$build" -j "$jobs"
fi

supp=$root/scripts/sanitizers
export ASAN_OPTIONS="detect_leaks=1:halt_on_error=1:abort_on_error=0:detect_odr_violation=0:suppressions=$supp/asan.supp${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$supp/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$supp/ubsan.supp${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$supp/tsan.supp${TSAN_OPTIONS:+:$TSAN_OPTIONS}"
# Qt's OpenGL and web engine paths run in software under Xvfb.
export LIBGL_ALWAYS_SOFTWARE=1
# Qt Test ends a test function after 5 minutes; with the slow unwinder a long
# window test takes longer than that, so the limit follows ctest's own below.
export QTEST_FUNCTION_TIMEOUT=${QTEST_FUNCTION_TIMEOUT:-900000}

cd "$build"
rm -rf testdata screenshots
run_tests() {
  xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
    ctest --output-on-failure -j "${VYM_TEST_JOBS:-$(( jobs > 1 ? jobs / 2 : 1 ))}" --timeout 900 "$@"
}
if [ "${1:-}" = all ]; then shift; fi
if [ $# -gt 0 ]; then
  run_tests "$@"
  exit
fi
plain='^(test_mirel_|mirel_|test_kxsdk_)'
if [ "$name" = tsan ]; then
  run_tests -R "$plain" -E fuzz
  exit
fi
# The whole suite in three passes. The messaging library and the simulated
# engine (no Qt) allocate a lot and keep the fast unwinder. Qt, Mesa and the
# system libraries are built without frame pointers: for the Qt programs the
# slow unwinder gives whole allocation stacks, so that leak suppressions can
# name the library that keeps the memory. The end-to-end runs of the program
# and the tests that draw with OpenGL or show web pages are far too slow with
# it (Mesa's software GL and Chromium allocate without end); they keep the
# fast unwinder and check memory errors and undefined behaviour but not
# leaks: Mesa's GL driver, unloaded with the display, leaves blocks whose
# stacks the fast unwinder cannot name. The other window tests cover most of
# the same code for leaks. A test that loads web pages can also hang with the
# slow unwinder: a web engine thread unwinding inside malloc waits for the
# unwinder's lock that another of its threads holds.
e2e='_e2e(_openbox)?$|^tst_desktop_links$|^tst_(render_opengl|render_demo|home_window|fit_home|web_pages|web_wechat|web_channelidle|wb_web|settings_form)$'
status=0
run_tests -R "$plain" -E fuzz || status=1
ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0:malloc_context_size=30" run_tests -E "$plain|fuzz|$e2e" || status=1
ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" run_tests -R "$e2e" -E "$plain" || status=1
exit $status
