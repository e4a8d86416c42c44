#!/usr/bin/env bash
# Builds the frame-parser fuzz target with clang-14 and runs it for a short
# budget over the seeds and every saved regression input. A crash fails the
# test; libFuzzer leaves the input in <build>/artifacts, which then belongs in
# regressions/ so it is replayed from then on.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mirel=$(cd "$here/../../.." && pwd)
out=${1:?build folder}
budget=${2:-20}
if ! command -v clang++-14 >/dev/null; then
  echo "clang++-14 not installed: fuzzing skipped"
  exit 77
fi
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
cmake -S "$here" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DMIREL_DIR="$mirel" "${launcher[@]}" >/dev/null
cmake --build "$out" >/dev/null
mkdir -p "$out/corpus" "$out/artifacts"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1
# Replay the saved regressions first, then explore.
if compgen -G "$here/regressions/*" >/dev/null; then
  "$out/fuzz_frame_parser" -runs=1 "$here"/regressions/*
fi
exec "$out/fuzz_frame_parser" -max_total_time="$budget" -timeout=10 -rss_limit_mb=2048 -max_len=65536 \
  -artifact_prefix="$out/artifacts/" -print_final_stats=1 "$out/corpus" "$here/seeds"
