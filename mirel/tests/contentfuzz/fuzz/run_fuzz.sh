#!/usr/bin/env bash
# Builds one content fuzz target with clang-14 and runs it for a short budget
# over its seeds and every saved regression input. A crash or a failed check
# fails the test; libFuzzer leaves the input in <build>/artifacts-<target>,
# which then belongs in <target>/regressions/ so it is replayed from then on.
#   run_fuzz.sh <build folder> <target> [seconds]
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
mirel=$(cd "$here/../../.." && pwd)
out=${1:?build folder}
target=${2:?target}
budget=${3:-15}
if ! command -v clang++-14 >/dev/null; then
  echo "clang++-14 not installed: fuzzing skipped"
  exit 77
fi
launcher=()
if command -v ccache >/dev/null; then launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache); fi
# The tests share one build folder; one build at a time.
mkdir -p "$(dirname "$out")"
exec 9>"$out.lock"
flock 9
cmake -S "$here" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++-14 \
  -DMIREL_DIR="$mirel" "${launcher[@]}" >/dev/null
cmake --build "$out" --target "$target" >/dev/null
flock -u 9
data=$here/$target
mkdir -p "$out/corpus-$target" "$out/artifacts-$target"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0
export UBSAN_OPTIONS=print_stacktrace=1
# libFuzzer reports a finding with exit code 77 unless told otherwise, and 77
# is what CTest reads as "skipped" (the code this script uses for a missing
# clang): a crash would pass unseen.
if compgen -G "$data/regressions/*" >/dev/null; then
  "$out/$target" -error_exitcode=1 -timeout_exitcode=1 -runs=1 "$data"/regressions/*
fi
exec "$out/$target" -error_exitcode=1 -timeout_exitcode=1 -max_total_time="$budget" -timeout=10 -rss_limit_mb=2048 -max_len=16384 \
  -artifact_prefix="$out/artifacts-$target/" -print_final_stats=1 "$out/corpus-$target" "$data/seeds"
