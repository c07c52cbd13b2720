#!/usr/bin/env bash
# Installs the Debian packages that building, testing and running Velkado need. Safe to run again.
set -euo pipefail

packages=(
  build-essential cmake pkg-config ccache
  libcurl4-openssl-dev zlib1g-dev ca-certificates   # https product pages need the certificates
  nlohmann-json3-dev       # the JSON in product pages' scripts
  libxlsxwriter-dev libstb-dev  # the product workbook and the small pictures in it
  libminizip-dev libpugixml-dev  # the tests read workbooks back (an .xlsx is a zip of XML)
  googletest libgtest-dev
  curl aria2 time          # the benchmarks compare against these
  libssl-dev openssl       # the benchmark's https front and its test CA
  qt6-base-dev libgl-dev   # the window (Qt 6 Widgets, Qt Test)
  qt6-webengine-dev libqt6webenginecore6-bin  # the login browser and its helper process
  fonts-noto-cjk           # without a CJK font every Chinese character draws as a box
  qt6-translations-l10n    # Qt's own words (standard buttons, file dialogs) in Chinese
  desktop-file-utils file  # checking the menu entry of a desktop install
  clang libclang-rt-14-dev # the fuzz targets (libFuzzer)
  dpkg-dev lintian man-db  # the Debian package: library dependencies, its checks, the manual pages
  appstream                # validating the AppStream metadata
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done

if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; else SUDO=; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
