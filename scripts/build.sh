#!/usr/bin/env bash
# Configures and builds into build/ (or $VYM_BUILD_DIR). Used by run.sh and test.sh.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${VYM_BUILD_DIR:-$root/build}
bash "$root/scripts/setup-deps.sh"
export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/ccache}
export CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-5G}
# Paths below the checkout are hashed relative to it, so a second clone or
# worktree of the same sources reuses what the first one compiled.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
# Without this sloppiness ccache refuses every compile that takes a precompiled
# header, which is nearly all of ours.
export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros}
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release "$@"
fi
jobs=$(nproc)
# A 2-core machine still builds with both cores; memory is plenty (24 GiB).
cmake --build "$build" -j "$jobs"
