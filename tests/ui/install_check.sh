#!/usr/bin/env bash
# A desktop install into a scratch prefix puts both programs, the menu entry, its icon and the manual in place,
# and the menu entry is valid for the desktop. Argument: the build folder.
set -euo pipefail
build=$1
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT
cmake --install "$build" --prefix "$prefix" >/dev/null
for f in bin/velkado bin/velkado-cli; do
  [ -x "$prefix/$f" ] || { echo "missing $f"; exit 1; }
done
entry="$prefix/share/applications/velkado.desktop"
icon="$prefix/share/icons/hicolor/256x256/apps/velkado.png"
[ -f "$icon" ] || { echo "missing icon"; exit 1; }
file "$icon" | grep -q '256 x 256' || { echo "icon is not 256 x 256"; exit 1; }
desktop-file-validate "$entry"
grep -qx 'Name=Velkado' "$entry" && grep -qx 'Name\[zh_CN\]=京东相册下载' "$entry" && grep -qx 'Exec=velkado' "$entry" ||
  { echo "menu entry lacks its names or command"; exit 1; }
# The help menu finds the manual at ../share/doc/velkado/ from the program.
[ -f "$prefix/share/doc/velkado/manual.html" ] || { echo "missing manual"; exit 1; }
"$prefix/bin/velkado-cli" --version | grep -q '^velkado-cli 14.05.13.01$'
echo "install ok"
