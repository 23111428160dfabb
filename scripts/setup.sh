#!/usr/bin/env bash
# Installs, from Debian's packages, everything Vardex needs to build, test and run.
# Idempotent: when everything is installed it says nothing, changes nothing and needs no root.
#   --list   prints the packages, one a line, and does nothing else.
# Every name is a real package (not a virtual one that another package provides): dpkg-query
# only ever reports real packages as installed.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config clang-format
  clang libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libpugixml-dev libcrypto++-dev libsqlite3-dev
  qt6-base-dev qt6-charts-dev libqt6printsupport6 qt6-qpa-plugins qtkeychain-qt6-dev
  libqt6opengl6-dev libglpk-dev fonts-dejavu-core qt6-translations-l10n
  fonts-urw-base35
)
# fonts-dejavu-core is the fixed font of the window tests; fonts-urw-base35 (Nimbus Sans, what
# "Arial" becomes where ImageMagick or Ghostscript are installed) is the second set of fonts
# the window pictures are checked under.

if [ "${1:-}" = "--list" ]; then
  printf '%s\n' "${PACKAGES[@]}"
  exit 0
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  else
    echo "Faltan paquetes: ${missing[*]}" >&2
    echo "Instálelos como administrador (apt-get install ${missing[*]}) o con sudo disponible." >&2
    exit 1
  fi
fi
echo "Instalando: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -qq
$SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
