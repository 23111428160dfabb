#!/usr/bin/env bash
# Installs what is needed, builds everything and starts VardexApp on the embedded SQLite database.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDEX_UNITY=ON >/dev/null
cmake --build build -j "${JOBS:-$(nproc)}"
if [ -x build/src/VardexApp ]; then
  exec build/src/VardexApp
fi
echo "Compilación terminada. El programa VardexApp todavía no existe en esta versión."
