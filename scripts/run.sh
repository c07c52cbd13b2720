#!/usr/bin/env bash
# Installs what is needed, builds Velkado and starts it. Arguments go to the program.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build -j "$(nproc)"
if [ -x build/src/app/velkado-cli ]; then
  exec build/src/app/velkado-cli "${@:---help}"
fi
echo "Velkado is built (core library and tests); the program itself is not there yet."
