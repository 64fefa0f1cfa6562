#!/usr/bin/env bash
# Installs the Debian packages the build, the programs and the tests need, when some are missing.
# With --package: also what `make deb` and the trial in a clean Debian root need.
set -euo pipefail
packages=(build-essential cmake pkg-config clang libsdl2-dev libvterm-dev libchafa-dev zlib1g-dev
          libpng-dev console-data libgtest-dev libbenchmark-dev tmux xvfb xauth imagemagick man-db
          xdotool x11-utils python3 desktop-file-utils ansilove kitty xterm mlterm)
# The window's font (Terminus, code page 437); the browser build and its tests.
packages+=(xfonts-terminus-dos emscripten nodejs chromium)
# The browser tests' driver comes from npm: Debian's, where the machine has none of its own.
command -v npm >/dev/null 2>&1 || packages+=(npm)
if [ "${1:-}" = --package ]; then
    packages+=(debhelper dpkg-dev fakeroot lintian appstream debootstrap)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
line="apt-get install -y ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
if [ "$(id -u)" -eq 0 ]; then
    apt-get update -qq && apt-get install -y -qq "${missing[@]}" && exit 0
elif command -v sudo >/dev/null 2>&1; then
    sudo apt-get update -qq && sudo DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" && exit 0
fi
echo "Some Debian packages are missing and could not be installed. Install them as root with:" >&2
echo "  apt-get update && $line" >&2
exit 1
