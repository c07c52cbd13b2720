#!/usr/bin/env bash
# Installs what is needed, builds Velkado and starts the window. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}${QT_QPA_PLATFORM:-}" ]; then
  echo "No desktop to show the window on (DISPLAY is not set). From a terminal, use build/src/app/velkado-cli." >&2
  exit 1
fi
exec build/src/app/velkado "$@"
