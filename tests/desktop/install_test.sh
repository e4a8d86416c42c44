#!/usr/bin/env bash
# Installs the build into a prefix inside the test folder and checks what a
# desktop needs of it: the program runs from the install folder (libraries
# through RPATH, deployment files and translations beside it), the desktop
# entry validates and is the default handler of both launch-URL schemes.
# Usage: install_test.sh <build dir> <prefix>
set -u
build=$1
prefix=$2
fail=0
check() { # description, command...
  local what=$1; shift
  if "$@" >/dev/null 2>&1; then echo "ok: $what"; else echo "FAILED: $what"; fail=1; fi
}

rm -rf "$prefix"
mkdir -p "$(dirname "$prefix")"
if ! cmake --install "$build" --prefix "$prefix" >"$prefix.log" 2>&1; then
  cat "$prefix.log"; echo "FAILED: cmake --install"; exit 1
fi
app=$prefix/lib/vymora
entry=$prefix/share/applications/talveskvym.desktop

for f in TalveskVym libmirel.so libkxsdk.so app-config.ini log4qt_win.properties \
         privoxy/privoxy-config-template resources/sounds translations/lang_en-US.qm \
         translations/lang_zh-CN.qm; do
  check "installed $f" test -e "$app/$f"
done
check "command link" test -x "$prefix/bin/TalveskVym"
check "icon 48" test -f "$prefix/share/icons/hicolor/48x48/apps/talveskvym.png"
check "icon scalable" test -f "$prefix/share/icons/hicolor/scalable/apps/talveskvym.svg"
# Libraries come from the install folder, not from the build tree.
check "program RPATH is \$ORIGIN" sh -c "readelf -d '$app/TalveskVym' | grep -E 'R(UN)?PATH' | grep -qF '[\$ORIGIN]'"
# The program opens the engine and messaging libraries from its own folder
# after its first window; what they need in turn must be found from there.
check "libmirel's libraries found" sh -c "! ldd '$app/libmirel.so' | grep -q 'not found'"
check "libkxsdk's libraries found" sh -c "! ldd '$app/libkxsdk.so' | grep -q 'not found'"
check "no library missing" sh -c "! ldd '$app/TalveskVym' | grep -q 'not found'"
check "no build path in the program" sh -c "! strings '$app/TalveskVym' | grep -qF '$build/bin'"

check "desktop-file-validate" desktop-file-validate "$entry"
desktop-file-validate "$entry"
check "entry starts the installed program" grep -qxF "Exec=$app/TalveskVym --url=%u" "$entry"

# Both schemes of the installed deployment file, as the program reads them.
schemes=$(sed -n -e 's/^URLProtocol=\(.*\)$/\1/p' -e 's/^URLProtocol2=\(.*\)$/\1/p' "$app/app-config.ini" | tr 'A-Z' 'a-z')
[ -n "$schemes" ] || { echo "FAILED: no URLProtocol in app-config.ini"; fail=1; }
export XDG_DATA_DIRS="$prefix/share:${XDG_DATA_DIRS:-/usr/local/share:/usr/share}"
unset XDG_CURRENT_DESKTOP DESKTOP_SESSION KDE_FULL_SESSION GNOME_DESKTOP_SESSION_ID
for s in $schemes; do
  check "entry lists x-scheme-handler/$s" grep -q "^MimeType=.*x-scheme-handler/$s;" "$entry"
  got=$(xdg-mime query default "x-scheme-handler/$s")
  if [ "$got" = "talveskvym.desktop" ]; then echo "ok: default handler of $s"; else
    echo "FAILED: default handler of $s is '$got'"; fail=1; fi
done
exit $fail
