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
# window's font (Terminus in its code page 437 form). The exports that play and the PDF
# take giflib, libwebp, the ffmpeg libraries and cairo (the media module) and the JSON
# library (headers only).
build=(build-essential cmake pkg-config libsdl2-dev libvterm-dev libchafa-dev zlib1g-dev
       libpng-dev xfonts-terminus-dos libgif-dev libwebp-dev libavformat-dev libavcodec-dev
       libavutil-dev libswscale-dev libcairo2-dev nlohmann-json3-dev)

# The tests: GoogleTest and Google Benchmark; file; tmux, the X display and its tools (xclip for
# its clipboard), real terminals and a peer art renderer for the end-to-end tests; the
# console font the window test reads (the window's fallback); clang for the fuzz targets; the
# browser build (emscripten, whose binaryen shrinks the player and terser its script) with
# node, chromium and Firefox ESR for the browser tests; OpenSSH's server and client for the
# kiosk's viewers over SSH, systemd's analyser for its example units, the Wayland kiosk
# compositor cage with XWayland and grim for the window there; the terminal presentation programs mdp, tpp and
# patat, beside which viewer_bench measures a viewer; the readers of the exports that play and
# of the PDF (ffmpeg's ffprobe, poppler's pdftotext and pdfinfo, asciinema) and gifsicle for
# the benchmark of the GIF.
test=(libgtest-dev libbenchmark-dev clang python3 file tmux xvfb xauth x11-utils xdotool imagemagick
      man-db desktop-file-utils appstream console-data ansilove kitty xterm mlterm xclip
      emscripten binaryen terser nodejs chromium firefox-esr openssh-server openssh-client systemd
      cage xwayland grim mdp tpp patat ffmpeg poppler-utils asciinema gifsicle)
# The browser tests' driver comes from npm: Debian's, where the machine has none of its own.
command -v npm >/dev/null 2>&1 || test+=(npm)

# The Debian package and its trial in a clean root.
package=(debhelper dpkg-dev fakeroot lintian debootstrap iproute2)

wanted=(build)
case "${1:-}" in
    "") ;;
    --test) wanted+=(test) ;;
    --package) wanted+=(test package) ;;
    *)
        echo "usage: install-deps.sh [--test | --package]" >&2
        exit 2
        ;;
esac

# The programs need nothing that the libraries only recommend (244 packages, 171 MB on a
# minimal Debian instead of 325 and 201 MB); the test tools come with what they recommend.
missing_in() {
    local -n set=$1
    for p in "${set[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || echo "$p"
    done
}
commands=()
all_missing=()
for name in "${wanted[@]}"; do
    mapfile -t missing < <(missing_in "$name")
    [ ${#missing[@]} -eq 0 ] && continue
    all_missing+=("${missing[@]}")
    options=(-y -qq)
    [ "$name" = build ] && options+=(--no-install-recommends)
    commands+=("apt-get install ${options[*]} ${missing[*]}")
done
[ ${#commands[@]} -eq 0 ] && exit 0

install() {
    local sudo=("$@")
    "${sudo[@]}" apt-get update -qq || return 1
    for c in "${commands[@]}"; do
        # shellcheck disable=SC2086
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive $c || return 1
    done
    # The SSH test starts a server of its own on 127.0.0.1; the machine's own, which the
    # package has just switched on, is switched off again: the tests open no door.
    if [[ " ${all_missing[*]} " == *" openssh-server "* ]] && command -v systemctl >/dev/null; then
        "${sudo[@]}" systemctl disable --now ssh.service ssh.socket >/dev/null 2>&1 || true
    fi
}
if [ "$(id -u)" -eq 0 ]; then
    install && exit 0
elif command -v sudo >/dev/null 2>&1; then
    install sudo && exit 0
fi
echo "Some Debian packages are missing and could not be installed (${all_missing[*]})." >&2
echo "Install them as root with:" >&2
echo "  apt-get update" >&2
printf '  %s\n' "${commands[@]}" >&2
exit 1
