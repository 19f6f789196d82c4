#!/usr/bin/env bash
# Installs the Debian 12 packages that the build, the tests (a window manager among them, for full
# screen as a desktop has it, and the formatter the style check runs), the fuzz harnesses, the asset tools and profiling the benchmarks (perf)
# need.
# Only missing packages are installed; runs apt as root or through sudo.
set -euo pipefail

PACKAGES=(
  g++ binutils cmake ninja-build pkg-config
  libtcod-dev libsdl2-dev libsdl2-mixer-dev liblua5.1-0-dev zlib1g-dev
  libgtest-dev googletest libbenchmark-dev
  xvfb xauth xdotool x11-utils libx11-dev openbox
  libvorbis-dev libogg-dev xfonts-base xfonts-terminus pcf2bdf
  clang libclang-rt-14-dev clang-format-14
  linux-perf
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  SUDO=()
elif command -v sudo >/dev/null 2>&1; then
  SUDO=(sudo)
else
  echo "setup: these packages are missing and neither root nor sudo is available: ${missing[*]}" >&2
  exit 1
fi

echo "setup: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
