#!/usr/bin/env bash
# check_webengine_module.sh MODULE PROGRAM
# The web engine module resolves the program's own classes from the program
# when the program opens it. A class that only the module uses is not linked
# into the program, and the module would then fail to open (or a first call
# would end the process). Every symbol the module needs must be defined by the
# program or by a library that the two of them load.
set -euo pipefail
module=$1
program=$2
for f in "$module" "$program"; do
  [ -f "$f" ] || { echo "missing: $f"; exit 1; }
done
# Symbols of versioned libraries (Qt, the C and C++ run-times) are resolved
# by version when the module is linked; the program's own are unversioned.
needed=$(nm -D --undefined-only "$module" | awk '$1 == "U" && $2 !~ /@/ { print $2 }' | sort -u)
defined() { nm -D --defined-only "$@" | awk 'NF >= 3 { print $3 }' | sed -e 's/@.*//' | sort -u; }
missing=$(comm -23 <(printf '%s\n' "$needed") <(defined "$program"))
if [ -n "$missing" ]; then
  # What the program leaves may come from an unversioned library it or the
  # module loads (the logging library, the video engine, ...).
  libs=$({ ldd "$module"; ldd "$program"; } | awk '$2 == "=>" && $3 ~ /^\// { print $3 }' | sort -u)
  missing=$(comm -23 <(printf '%s\n' "$missing") <(defined $libs))
fi
if [ -n "$missing" ]; then
  echo "the web engine module needs symbols that the program does not provide:"
  printf '%s\n' "$missing" | c++filt | sed 's/^/  /'
  exit 1
fi
echo "web engine module: the $(printf '%s\n' "$needed" | wc -l) unversioned symbols it needs are provided"
