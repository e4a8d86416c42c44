#!/usr/bin/env bash
# check_program_startup_libraries.sh PROGRAM MODULE
# What the sign-in window does not need is not loaded before it: the program
# opens the video engine and the messaging library when it first makes an
# engine, so the loader must not map them (and all they bring) at start. And
# the program exports only what the web engine module it opens takes from it:
# every further exported symbol is one more the loader looks up in it for
# every library it maps.
set -euo pipefail
program=$1
module=$2
for f in "$program" "$module"; do
  [ -f "$f" ] || { echo "missing: $f"; exit 1; }
done
status=0
needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
for late in libkxsdk.so libmirel.so libcurl libwebsockets libsqlite3 libglfw libGLEW libjansson; do
  if printf '%s\n' "$needed" | grep -q "^$late"; then
    echo "$(basename "$program") loads $late at start"
    status=1
  fi
done
# The linker's own marks are exported by every program.
wanted=$(nm -D --undefined-only "$module" | awk '$1 == "U" && $2 !~ /@/ { print $2 }' | sort -u)
exported=$(nm -D --defined-only "$program" | awk 'NF >= 3 { print $3 }' | sed -e 's/@.*//' \
  | grep -v -x -e _IO_stdin_used -e __bss_start -e _edata -e _end -e __data_start -e data_start -e _init -e _fini \
  | sort -u)
extra=$(comm -23 <(printf '%s\n' "$exported") <(printf '%s\n' "$wanted"))
if [ -n "$extra" ]; then
  # The linker exports, whatever it is told, what the program defines and a
  # library it links asks for or defines as well (inline members of the
  # toolkit's classes): one definition for the whole process.
  libs=$(ldd "$program" | awk '$2 == "=>" && $3 ~ /^\// { print $3 }' | sort -u)
  asked=$(nm -D $libs 2>/dev/null | awk 'NF >= 2 { print $NF }' | sed -e 's/@.*//' | sort -u)
  extra=$(comm -23 <(printf '%s\n' "$extra") <(printf '%s\n' "$asked"))
fi
if [ -n "$extra" ]; then
  echo "$(basename "$program") exports $(printf '%s\n' "$extra" | wc -l) symbols the web engine module does not use, e.g.:"
  printf '%s\n' "$extra" | head -5 | c++filt | sed 's/^/  /'
  status=1
fi
[ $status -eq 0 ] && echo "$(basename "$program"): $(printf '%s\n' "$needed" | wc -l) libraries linked directly, none of those opened later; $(printf '%s\n' "$exported" | wc -l) symbols exported, for the web engine module or asked for by linked libraries"
exit $status
