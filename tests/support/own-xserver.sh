#!/usr/bin/env bash
# Runs one test program on an X server of its own: windows of tests that run
# at the same time can then never take its focus, close its popups or cover
# its screenshots. The display number comes from Xvfb itself (-displayfd), so
# parallel starts never race for one.
#
#   own-xserver.sh [--wm] [--compositor | --xcompmgr] program args...
#
# --wm runs openbox on that server before the program starts (a real desktop
# stacks, places and resizes windows as a bare server never does); --compositor
# runs the picom compositor as well (translucent windows are then blended, not
# black). Not xcompmgr: when a window it has not yet looked at is gone by the
# time it does (a window manager's frame made and dropped at once, on a busy
# machine), it stacks the windows placed above that one at the very bottom and
# paints them under the rest until they are restacked: whole windows of a test
# then stay missing from the screen. --xcompmgr runs it all the same, for the
# walk of the meeting window (scripts/meeting-walk.sh), which users' desktops
# with that compositor meet.
# VYM_TEST_DESKTOP tells the program what it runs under: "bare", "openbox",
# "openbox+picom" or "openbox+xcompmgr".
# VYM_TEST_SCREEN gives the screen's size (default 1920x1080): a scale of 1.8
# is the program's own size on a 2880x1620 screen, e.g.
#   VYM_TEST_SCREEN=2880x1620 ctest -R tst_incall_desktop_e2e_openbox
set -u
wm=0
compositor=0
while [ $# -gt 0 ]; do
  case "$1" in
    --wm) wm=1; shift ;;
    --compositor) wm=1; compositor=1; shift ;;
    --xcompmgr) wm=1; compositor=xcompmgr; shift ;;
    *) break ;;
  esac
done
# Start-up waits allow 30 s: on a loaded two-core machine openbox alone has
# taken more than 10 s to announce itself.
numfile=$(mktemp)
screen=${VYM_TEST_SCREEN:-1920x1080}
case "$screen" in
  [1-9]*x[1-9]*) ;;
  *) echo "own-xserver: VYM_TEST_SCREEN must read WIDTHxHEIGHT" >&2; exit 1 ;;
esac
Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp 3>"$numfile" 2>/dev/null &
xpid=$!
for _ in $(seq 600); do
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
helpers=()
export VYM_TEST_DESKTOP=bare
stop_all() {
  for p in "${helpers[@]}"; do
    kill "$p" 2>/dev/null
    wait "$p" 2>/dev/null
  done
  kill "$xpid" 2>/dev/null
  wait "$xpid" 2>/dev/null
}
if [ "$wm" = 1 ]; then
  wmlog=$(mktemp)
  start_wm() {
    # The system's configuration: nothing of the user's desktop set-up applies.
    openbox --sm-disable --config-file /etc/xdg/openbox/rc.xml >/dev/null 2>>"$wmlog" &
    wmpid=$!
    helpers+=($wmpid)
  }
  start_wm
  # The window manager is up once it has announced itself on the root window.
  # One that ended before that is started again (twice at most): a loaded
  # machine has seen openbox end at start-up, and a test without its window
  # manager says nothing about the program.
  restarts=0
  deadline=$((SECONDS + 30))
  while [ "$SECONDS" -lt "$deadline" ]; do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break
    if ! kill -0 "$wmpid" 2>/dev/null && [ "$restarts" -lt 2 ]; then
      restarts=$((restarts + 1))
      echo "own-xserver: openbox ended before announcing itself; starting it again" >&2
      start_wm
    fi
    sleep 0.05
  done
  if ! xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
    echo "own-xserver: openbox did not start" >&2
    cat "$wmlog" >&2
    rm -f "$wmlog"
    stop_all
    exit 1
  fi
  rm -f "$wmlog"
  VYM_TEST_DESKTOP=openbox
  if [ "$compositor" = xcompmgr ]; then
    xcompmgr >/dev/null 2>&1 &
    helpers+=($!)
    sleep 0.2
    if ! kill -0 "${helpers[-1]}" 2>/dev/null; then
      echo "own-xserver: xcompmgr did not start" >&2
      stop_all
      exit 1
    fi
    VYM_TEST_DESKTOP=openbox+xcompmgr
  elif [ "$compositor" = 1 ]; then
    # Its own defaults (no shadows, no fading), X rendering (the server has no
    # OpenGL), and none of the user's configuration.
    picom --backend xrender --config /dev/null >/dev/null 2>&1 &
    helpers+=($!)
    # Tests that depend on it wait until it owns the compositing selection.
    sleep 0.2
    if ! kill -0 "${helpers[-1]}" 2>/dev/null; then
      echo "own-xserver: picom did not start" >&2
      stop_all
      exit 1
    fi
    VYM_TEST_DESKTOP=openbox+picom
  fi
fi
# Line by line: a test that CTest ends at its time limit leaves every line it
# wrote, so the log shows where it waited (a pipe would keep the last few
# kilobytes in the program's buffer). Not under a sanitizer, whose runtime
# must come first among the preloaded libraries.
if [ -z "${ASAN_OPTIONS:-}${TSAN_OPTIONS:-}" ] && command -v stdbuf >/dev/null; then
  stdbuf -oL -eL "$@"
else
  "$@"
fi
rc=$?
stop_all
exit $rc
