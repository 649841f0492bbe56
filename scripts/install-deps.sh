#!/usr/bin/env bash
# Installs every Debian package Trundlewick needs to build, test and play.
# Idempotent: prints nothing and changes nothing when everything is present; otherwise apt shows
# what it fetches and installs.
set -euo pipefail

packages=(
  # build tools
  build-essential cmake ninja-build pkg-config clang libclang-rt-dev
  # tests and benchmarks (strace makes read errors for the store's process test)
  libgtest-dev libgmock-dev libbenchmark-dev strace
  # libraries
  libsodium-dev nlohmann-json3-dev libfribidi-dev libthai-dev
  libsdl2-dev libsdl2-ttf-dev libsdl2-image-dev libsdl2-mixer-dev
  # fonts covering all 23 languages
  fonts-dejavu-core fonts-tlwg-garuda-ttf fonts-droid-fallback
  # a virtual display for window runs, screenshots and the window tests
  xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: these packages are missing: ${missing[*]}" >&2
  echo "install-deps: installing them needs root, and sudo is not available; run this script as root." >&2
  exit 1
fi

# apt says what it fetches and sets up as it goes: a first install takes minutes.
export DEBIAN_FRONTEND=noninteractive
echo "install-deps: ${#missing[@]} packages to install: ${missing[*]}"
echo "install-deps: reading the package lists"
"${as_root[@]}" apt-get update
echo "install-deps: installing"
"${as_root[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
echo "install-deps: done"
