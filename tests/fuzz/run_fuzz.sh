#!/usr/bin/env bash
# Builds the fuzz targets with clang-14 and runs one of them for a short budget
# over its seeds and every saved regression input. A crash or a failed check
# fails the test; libFuzzer leaves the input in <build>/artifacts-<target>, which
# then belongs in <target>/regressions/ so it is replayed from then on.
#   run_fuzz.sh <build folder> <target> [seconds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${1:?build folder}
target=${2:?target}
budget=${3:-15}
if ! command -v clang++-14 >/dev/null; then
  echo "clang++-14 not installed: fuzzing skipped"
  exit 77
fi
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# The three tests share one build folder; one build at a time.
mkdir -p "$(dirname "$out")"
exec 9>"$out.lock"
flock 9
cmake -S "$here/clang" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DVYM_ROOT="$root" "${launcher[@]}" >/dev/null
cmake --build "$out" --target "$target" >/dev/null
flock -u 9
data=$here/$target
mkdir -p "$out/corpus-$target" "$out/artifacts-$target"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1
export QT_QPA_PLATFORM=offscreen
# A target whose inputs reach a leak inside a library names it in
# <target>/lsan.supp (each line with its reason). Qt is built without frame
# pointers, so such a target runs with the slow unwinder: whole allocation
# stacks let a line name the library function instead of the whole library.
if [ -f "$data/lsan.supp" ]; then
  export LSAN_OPTIONS=suppressions=$data/lsan.supp
  ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0:malloc_context_size=30"
fi
export FUZZ_WORK_DIR="$out/work-$target"
mkdir -p "$FUZZ_WORK_DIR"
# Replay the saved regressions first, then explore.
if compgen -G "$data/regressions/*" >/dev/null; then
  "$out/$target" -runs=1 "$data"/regressions/*
fi
exec "$out/$target" -max_total_time="$budget" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
  -artifact_prefix="$out/artifacts-$target/" -print_final_stats=1 "$out/corpus-$target" "$data/seeds"
