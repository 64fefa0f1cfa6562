#!/usr/bin/env bash
# Installs the Debian packages that are missing, in three sets:
#   install-deps.sh            what building and running the programs need (`make run`)
#   install-deps.sh --test     that and the test tools (`make test`, `make fuzz`)
#   install-deps.sh --package  that, the test tools (the package's build runs the tests) and
#                              what `make deb` and the trial in a clean Debian root need
# A package goes into the first set that needs it: a library the programs link into `build`,
# a tool only a test or a benchmark runs into `test`.
set -euo pipefail

# Building and running: the compiler, CMake, the libraries the programs link, and the
# window's font (Terminus in its code page 437 form).
build=(build-essential cmake pkg-config libsdl2-dev libvterm-dev libchafa-dev zlib1g-dev
       libpng-dev xfonts-terminus-dos)

# The tests: GoogleTest and Google Benchmark; tmux, the X display and its tools, real
# terminals and a peer art renderer for the end-to-end tests; the console font the window
# test reads (the window's fallback); clang for the fuzz targets; the browser build
# (emscripten) with node and chromium for the browser tests.
test=(libgtest-dev libbenchmark-dev clang python3 tmux xvfb xauth x11-utils xdotool imagemagick
      man-db desktop-file-utils appstream console-data ansilove kitty xterm mlterm
      emscripten nodejs chromium)
# The browser tests' driver comes from npm: Debian's, where the machine has none of its own.
command -v npm >/dev/null 2>&1 || test+=(npm)

# The Debian package and its trial in a clean root.
package=(debhelper dpkg-dev fakeroot lintian debootstrap)

packages=("${build[@]}")
case "${1:-}" in
    "") ;;
    --test) packages+=("${test[@]}") ;;
    --package) packages+=("${test[@]}" "${package[@]}") ;;
    *)
        echo "usage: install-deps.sh [--test | --package]" >&2
        exit 2
        ;;
esac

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
