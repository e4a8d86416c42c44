#!/usr/bin/env bash
# Runs one test program on an X server of its own: windows of tests that run
# at the same time can then never take its focus, close its popups or cover
# its screenshots. The display number comes from Xvfb itself (-displayfd), so
# parallel starts never race for one.
set -u
numfile=$(mktemp)
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$numfile" 2>/dev/null &
xpid=$!
for _ in $(seq 200); do
  [ -s "$numfile" ] && break
  kill -0 "$xpid" 2>/dev/null || break
  sleep 0.05
done
if [ ! -s "$numfile" ]; then
  echo "own-xserver: Xvfb did not start" >&2
  rm -f "$numfile"
  exit 1
fi
export DISPLAY=":$(head -n 1 "$numfile")"
rm -f "$numfile"
"$@"
rc=$?
kill "$xpid" 2>/dev/null
wait "$xpid" 2>/dev/null
exit $rc
