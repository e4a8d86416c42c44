#!/usr/bin/env bash
# A random walk of the meeting window: the real program in the demo meeting on
# an X server of its own (with the desktop asked for), driven through random
# steps from the seed, its invariants checked after every step. On a broken
# invariant it prints the seed, the steps and a screenshot's path and exits
# non-zero.
#
#   scripts/meeting-walk.sh --seed N --steps M \
#       --desktop bare|openbox|openbox-xcompmgr|openbox-picom \
#       --scale S --mode qimage|opengl|sdk
#
# Uses the build in $VYM_BUILD_DIR (default ./build); builds it when the walk
# program is missing. Screenshots go to $VYM_SCREENSHOT_DIR (default
# <build>/screenshots/walk).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VYM_BUILD_DIR:-$root/build}
seed=1
steps=20
desktop=openbox
scale=1
mode=qimage
usage() {
  sed -n '8,10p' "$0" | sed 's/^# *//' >&2
  exit 2
}
while [ $# -gt 0 ]; do
  case "$1" in
    --seed) seed=${2:-}; shift 2 ;;
    --steps) steps=${2:-}; shift 2 ;;
    --desktop) desktop=${2:-}; shift 2 ;;
    --scale) scale=${2:-}; shift 2 ;;
    --mode) mode=${2:-}; shift 2 ;;
    -h|--help) usage ;;
    *) echo "meeting-walk: unknown argument: $1" >&2; usage ;;
  esac
done
case "$seed" in ''|*[!0-9]*) echo "meeting-walk: --seed takes a whole number" >&2; exit 2 ;; esac
case "$steps" in ''|*[!0-9]*) echo "meeting-walk: --steps takes a whole number" >&2; exit 2 ;; esac
case "$scale" in ''|*[!0-9.]*|*.*.*|.*) echo "meeting-walk: --scale takes a number such as 1 or 1.8" >&2; exit 2 ;; esac
case "$mode" in qimage|opengl|sdk) ;; *) echo "meeting-walk: --mode is qimage, opengl or sdk" >&2; exit 2 ;; esac
case "$desktop" in
  bare) option=() ;;
  openbox) option=(--wm) ;;
  openbox-picom) option=(--compositor) ;;
  openbox-xcompmgr) option=(--xcompmgr) ;;
  *) echo "meeting-walk: --desktop is bare, openbox, openbox-xcompmgr or openbox-picom" >&2; exit 2 ;;
esac
walk="$build/bin/meeting_walk"
if [ ! -x "$walk" ] || [ ! -x "$build/bin/TalveskVym" ] || [ ! -x "$build/bin/vym-devserver" ]; then
  bash "$root/scripts/build.sh"
fi
# A scale above 1.4 gets a screen of 2880 x 1620: the program's own size there.
if awk "BEGIN { exit !($scale > 1.4) }"; then
  export VYM_TEST_SCREEN=${VYM_TEST_SCREEN:-2880x1620}
fi
tag="${desktop}_${mode}_${scale/./_}_s${seed}"
export VYM_TEST_ROOT=${VYM_TEST_ROOT:-$build/testdata/meeting_walk/$tag}
export VYM_SCREENSHOT_DIR=${VYM_SCREENSHOT_DIR:-$build/screenshots/walk}
mkdir -p "$VYM_TEST_ROOT" "$VYM_SCREENSHOT_DIR"
# Every user folder of the walk below its own root.
export appdata="$VYM_TEST_ROOT/appdata"
export XDG_DATA_HOME="$VYM_TEST_ROOT/xdg-data" XDG_CONFIG_HOME="$VYM_TEST_ROOT/xdg-config"
export XDG_STATE_HOME="$VYM_TEST_ROOT/xdg-state" XDG_CACHE_HOME="$VYM_TEST_ROOT/xdg-cache"
unset QT_QPA_PLATFORM
exec "$root/tests/support/own-xserver.sh" "${option[@]}" "$walk" --seed "$seed" --steps "$steps" \
  --scale "$scale" --mode "$mode"
