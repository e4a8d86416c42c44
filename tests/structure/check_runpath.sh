#!/usr/bin/env bash
# check_runpath.sh BINARY...
# The program and its libraries look for libraries in their own folder and the
# system's, nowhere else: their run-time search path is exactly "$ORIGIN". An
# empty entry would make the loader search the current working folder (a
# library planted where the user starts the program would be run), and the
# build folder has no place in what ships.
set -euo pipefail
status=0
for f in "$@"; do
  [ -f "$f" ] || { echo "missing: $f"; status=1; continue; }
  paths=$(readelf -d "$f" | sed -n 's/.*(\(RUNPATH\|RPATH\)).*\[\(.*\)\]$/\2/p')
  if [ "$paths" != '$ORIGIN' ]; then
    echo "$(basename "$f"): search path [$paths], expected [\$ORIGIN]"
    status=1
  fi
done
[ $status -eq 0 ] && echo "search path \$ORIGIN in all $# binaries"
exit $status
