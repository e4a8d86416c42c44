#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test through CTest
# under a virtual X server. Exits non-zero on any failure.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VYM_BUILD_DIR:-$root/build}
bash "$root/scripts/build.sh"
cd "$build"
rm -rf testdata screenshots
# What programs ended by force in earlier runs left in the kernel and /tmp.
bash "$root/scripts/clean-ipc.sh" || true
jobs=$(nproc)
xvfb-run -a -s "-screen 0 1920x1080x24 -nolisten tcp" \
  ctest --output-on-failure --no-tests=error -j "$jobs" "$@"
echo "Screenshots: $build/screenshots"
