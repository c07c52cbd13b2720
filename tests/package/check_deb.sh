#!/usr/bin/env bash
# Checks the Debian package without installing it: its control data and dependencies, that it holds
# every file a desktop install needs, and, unpacked into a scratch root, that both programs run from
# there, find their manual page and user manual under share/, and that the menu entry and the
# AppStream metadata validate. Arguments: the .deb, the version it should carry.
set -euo pipefail
deb=$1 version=$2
fail() { echo "package check: $*" >&2; exit 1; }

info=$(dpkg-deb -I "$deb")
grep -qx ' Package: velkado' <<<"$info" || fail "not the velkado package"
grep -qx " Version: $version" <<<"$info" || fail "version is not $version"
depends=$(sed -n 's/^ Depends: //p' <<<"$info")
echo "Depends: $depends"
names=$(sed 's/ ([^)]*)//g; s/, /\n/g' <<<"$depends")
# Computed from the programs' libraries, and the three named by hand that nothing links.
for need in libc6 libstdc++6 libcurl4 zlib1g libqt6core6 libqt6widgets6 libqt6webenginewidgets6 \
            libxlsxwriter4 libstb0 fonts-noto-cjk libqt6webenginecore6-bin qt6-translations-l10n; do
  grep -qxF "$need" <<<"$names" || fail "Depends lacks $need"
done

contents=$(dpkg-deb -c "$deb" | awk '{print $6}')
meta=./usr/share/metainfo/example.velkado.Velkado.metainfo.xml
for f in ./usr/bin/velkado ./usr/bin/velkado-cli ./usr/share/applications/velkado.desktop \
         ./usr/share/icons/hicolor/256x256/apps/velkado.png ./usr/share/icons/hicolor/48x48/apps/velkado.png \
         ./usr/share/doc/velkado/manual.html ./usr/share/doc/velkado/copyright ./usr/share/doc/velkado/changelog.gz \
         ./usr/share/man/man1/velkado.1.gz ./usr/share/man/man1/velkado-cli.1.gz "$meta"; do
  grep -qx -- "$f" <<<"$contents" || fail "missing $f"
done

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
dpkg-deb -x "$deb" "$root"
root=$(realpath "$root")
usr=$root/usr

[ "$("$usr/bin/velkado-cli" --version | head -n 1)" = "velkado-cli $version" ] || fail "velkado-cli --version"
[ "$("$usr/bin/velkado" --version)" = "velkado $version" ] || fail "velkado --version"
help=$("$usr/bin/velkado-cli" --help)
# The manual is found beside the unpacked program, not in the build tree it was made from.
grep -qxF "User manual / 使用说明: $usr/share/doc/velkado/manual.html" <<<"$help" || fail "--help does not name the unpacked manual"
grep -qx 'See also: man velkado-cli' <<<"$help" || fail "--help does not point to the manual page"

[ "$(MANPATH=$usr/share/man man -w velkado-cli)" = "$usr/share/man/man1/velkado-cli.1.gz" ] || fail "man does not find velkado-cli"
for page in velkado velkado-cli; do
  warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$usr/share/man/man1/$page.1.gz" 2>&1 >/dev/null)
  [ -z "$warnings" ] || fail "$page.1: $warnings"
done
page=$(LC_ALL=C.UTF-8 MANPATH=$usr/share/man MANWIDTH=200 man velkado-cli 2>/dev/null)
grep -q "Velkado $version" <<<"$page" || fail "the manual page is not of version $version"
# Every option of --help is described in the manual page.
for option in $(grep -Eo '^  -[a-zA-Z], --[a-z-]+' <<<"$help" | tr -d ','); do
  grep -q -- "$option" <<<"$page" || fail "the manual page lacks $option"
done

desktop-file-validate "$usr/share/applications/velkado.desktop"
report=$(appstreamcli validate --no-net "$root/$meta") || fail "appstreamcli: $report"
grep -q '<launchable type="desktop-id">velkado.desktop</launchable>' "$root/$meta" || fail "metainfo does not launch velkado.desktop"
grep -q "<release version=\"$version\"" "$root/$meta" || fail "metainfo lacks release $version"
file "$usr/share/icons/hicolor/256x256/apps/velkado.png" | grep -q '256 x 256' || fail "icon is not 256 px"
file "$usr/share/icons/hicolor/48x48/apps/velkado.png" | grep -q '48 x 48' || fail "icon is not 48 px"
gzip -dc "$usr/share/doc/velkado/changelog.gz" >"$root/changelog"
[ "$(dpkg-parsechangelog -l "$root/changelog" -S Version)" = "$version" ] ||
  fail "the changelog's newest entry is not $version"

echo "package ok: $deb ($(du -k "$deb" | cut -f1) KB)"
