#!/usr/bin/env bash
# Installs what is missing, builds, starts the development server and then the
# program on its embedded defaults (simulated video engine). Without a display,
# the program runs inside a virtual X server.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VYM_BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh"
bin="$build/bin"
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap cleanup EXIT
trap "exit 130" INT TERM
if [ -x "$bin/vym-devserver" ]; then
  "$bin/vym-devserver" --demo --net-port 17803 &
  pids+=($!)
  # The network test of the settings measures against the server's echo responder.
  export KXSIM_SERVER_LIST=${KXSIM_SERVER_LIST:-127.0.0.1:17803}
  # Meetings of the simulated engine announce the demo server's chat.
  export KXSIM_CHAT_SERVER=${KXSIM_CHAT_SERVER:-ws://127.0.0.1:17801}
  # ... and its web whiteboard page and access tokens (boards sent without the native mode).
  export KXSIM_WHITEBOARD_SERVER=${KXSIM_WHITEBOARD_SERVER:-http://127.0.0.1:17802}
  export KXSIM_WHITEBOARD_AUTH_SERVER=${KXSIM_WHITEBOARD_AUTH_SERVER:-http://127.0.0.1:17802}
fi
# The share chooser of the simulated engine lists the desktop's real windows.
export KXSIM_DESKTOP_WINDOWS=${KXSIM_DESKTOP_WINDOWS:-1}
# Program instances started this way see each other's shared content.
export KXSIM_SHARE_DIR=${KXSIM_SHARE_DIR:-${XDG_RUNTIME_DIR:-/tmp}/kxsim-share-$(id -u)}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: running the program under Xvfb"
  # Not exec: the development server must be stopped when the program ends.
  xvfb-run -a -s "-screen 0 1920x1080x24" "$bin/TalveskVym" "$@"
  exit $?
fi
"$bin/TalveskVym" "$@"
