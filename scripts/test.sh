#!/usr/bin/env bash
# Installs what is needed, builds everything and runs every test through CTest:
# first the normal build, then the libraries and every test program (the window tests
# offscreen) under AddressSanitizer and UndefinedBehaviorSanitizer with leak detection, with
# every fuzz target's seeds replayed (ctest -L fuzz). Both builds are unity builds.
# Each phase's time is printed at its end.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
JOBS=${JOBS:-$(nproc)}
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

phase() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  echo "== $name: $((SECONDS - start)) s" >&2
}

phase "configurar" cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARDEX_UNITY=ON >/dev/null
phase "compilar" cmake --build build -j "$JOBS"
phase "probar" ctest --test-dir build --output-on-failure -j "$JOBS"

phase "configurar (sanitizers)" \
  cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVARDEX_SANITIZE=ON -DVARDEX_UNITY=ON >/dev/null
phase "compilar (sanitizers)" cmake --build build-asan -j "$JOBS"
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
phase "probar (sanitizers)" ctest --test-dir build-asan --output-on-failure -j "$JOBS"
