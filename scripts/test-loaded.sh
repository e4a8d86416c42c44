#!/usr/bin/env bash
# Runs the README's test command (scripts/test.sh) on a busy machine: busy
# loops, twice as many as the cores this script may use, run beside it in
# processes of their own. They are ended by their process ids when the run ends
# (also on Ctrl+C). Afterwards each failed test is listed with its output.
#
#   scripts/test-loaded.sh [--cores N] [--load F] [--runs R] [ctest arguments...]
#
# --cores N  confines everything (tests and busy loops) to N of this machine's
#            cores, as on a machine with N cores (CI's machines have 2);
# --load F   F busy loops per core (default 2);
# --runs R   the whole run R times in a row (default 1), stopping at none.
# ctest arguments (e.g. -R web) limit the tests as with test.sh.
#
# The report of each run, with the output of every failed test, goes to
# build/loaded-runs/run-<n>.txt; the exit status is non-zero if any run failed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VYM_BUILD_DIR:-$root/build}
cores=
load=2
runs=1
while [ $# -gt 0 ]; do
  case "$1" in
    --cores) cores=$2; shift 2 ;;
    --load) load=$2; shift 2 ;;
    --runs) runs=$2; shift 2 ;;
    -h|--help) sed -n '2,16p' "$0"; exit 0 ;;
    *) break ;;
  esac
done

if [ -n "$cores" ] && [ -z "${VYM_LOADED_CONFINED:-}" ]; then
  # The first N cores this process may use; nproc then answers N, so test.sh
  # runs as many tests at once as such a machine would.
  allowed=$(taskset -cp $$ | sed 's/.*: //')
  list=$(python3 - "$allowed" "$cores" <<'EOF'
import sys
cpus = []
for part in sys.argv[1].split(','):
    a, _, b = part.partition('-')
    cpus += range(int(a), int(b or a) + 1)
n = int(sys.argv[2])
if n < 1 or n > len(cpus):
    sys.exit("--cores must be between 1 and %d" % len(cpus))
print(','.join(map(str, cpus[:n])))
EOF
)
  export VYM_LOADED_CONFINED=1
  exec taskset -c "$list" "$0" --load "$load" --runs "$runs" "$@"
fi

# Built before the load starts: the build is not what is being tried.
bash "$root/scripts/build.sh" >/dev/null

n=$(( $(nproc) * load ))
reports=$build/loaded-runs
mkdir -p "$reports"
loops=()
stop_loops() {
  for p in "${loops[@]}"; do
    kill "$p" 2>/dev/null || true
  done
  for p in "${loops[@]}"; do
    wait "$p" 2>/dev/null || true
  done
  loops=()
}
trap stop_loops EXIT
trap 'exit 130' INT TERM

# The output of one test from ctest's log of the last run.
test_output() {
  awk -v name="$1" '
    /^[0-9]+\/[0-9]+ Testing: / { on = ($3 == name) }
    on { print }
    on && /^"[^"]*" end time:/ { on = 0 }' "$build/Testing/Temporary/LastTest.log"
}

failed_runs=0
for run in $(seq "$runs"); do
  for _ in $(seq "$n"); do
    bash -c 'while :; do :; done' &
    loops+=($!)
  done
  report=$reports/run-$run.txt
  start=$SECONDS
  status=0
  bash "$root/scripts/test.sh" "$@" >"$report.log" 2>&1 || status=$?
  took=$((SECONDS - start))
  stop_loops
  {
    echo "run $run of $runs: $(nproc) cores, $n busy loops, $took s, exit status $status"
    grep -E '^[0-9]+% tests passed|^Total Test time' "$report.log" || true
    failed=$build/Testing/Temporary/LastTestsFailed.log
    if [ "$status" -ne 0 ] && [ -s "$failed" ]; then
      echo "failed:"
      sed 's/^[0-9]*:/  /' "$failed"
      while IFS=: read -r _ name; do
        echo
        echo "===== $name ====="
        test_output "$name"
      done <"$failed"
    elif [ "$status" -ne 0 ]; then
      echo "no test failed: see $report.log"
    fi
  } >"$report"
  cat "$report"
  [ "$status" -eq 0 ] || failed_runs=$((failed_runs + 1))
done
echo "$((runs - failed_runs)) of $runs runs passed; reports in $reports"
[ "$failed_runs" -eq 0 ]
