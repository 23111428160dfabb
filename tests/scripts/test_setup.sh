#!/usr/bin/env bash
# scripts/setup.sh: with everything installed it does nothing and needs no root; every name it
# lists is a package that dpkg reports as installed (a virtual name never is); a user without
# root or sudo who lacks packages is told which, and nothing is run.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
setup="$here/../../scripts/setup.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed_cases=0
case_failed=0
fail() { echo "FALLO: $*"; case_failed=1; }
end_case() { failed_cases=$((failed_cases + case_failed)); case_failed=0; }

# A folder of stand-ins: apt-get and sudo leave a mark, id answers an ordinary user.
stubs="$work/bin"
mkdir -p "$stubs"
ln -s "$(command -v grep)" "$stubs/grep"
printf '#!/bin/sh\ntouch "%s/ran-$(basename "$0")"\nexit 0\n' "$work" > "$stubs/apt-get"
cp "$stubs/apt-get" "$stubs/sudo"
printf '#!/bin/sh\n[ "$1" = "-u" ] && echo 1000 || echo vardex\n' > "$stubs/id"
chmod +x "$stubs"/*

# 1. Everything installed (the real dpkg-query): silent, exit 0, nothing run, as a plain user.
missing=()
while read -r p; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done < <(bash "$setup" --list)
if [ ${#missing[@]} -ne 0 ]; then
  fail "not reported installed by dpkg (virtual or missing; run scripts/setup.sh): ${missing[*]}"
else
  ln -s "$(command -v dpkg-query)" "$stubs/dpkg-query"
  out="$(PATH="$stubs" /bin/bash "$setup" 2>&1)"; rc=$?
  [ $rc -eq 0 ] || fail "exit $rc with everything installed"
  [ -z "$out" ] || fail "said something with everything installed: $out"
  [ ! -e "$work/ran-apt-get" ] && [ ! -e "$work/ran-sudo" ] || fail "ran apt-get or sudo with everything installed"
  rm -f "$stubs/dpkg-query"
fi
end_case

# 2. A package missing, a plain user without sudo: told which, exit 1, nothing run.
printf '#!/bin/sh\n[ "$3" = "libglpk-dev" ] && exit 1\necho "install ok installed"\n' > "$stubs/dpkg-query"
chmod +x "$stubs/dpkg-query"
rm -f "$stubs/sudo"
out="$(PATH="$stubs" /bin/bash "$setup" 2>&1)"; rc=$?
[ $rc -eq 1 ] || fail "exit $rc without root or sudo and a package missing"
case "$out" in *libglpk-dev*) ;; *) fail "did not name the missing package: $out" ;; esac
[ ! -e "$work/ran-apt-get" ] || fail "ran apt-get without root or sudo"
end_case

echo "$((2 - failed_cases)) passed, $failed_cases failed"
[ $failed_cases -eq 0 ]
