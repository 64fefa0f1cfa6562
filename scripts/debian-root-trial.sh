#!/usr/bin/env bash
# The package in a clean Debian root: debootstrap makes a minimal root of this system's
# release (once; kept in build/debian-root), apt installs build/presenter_VERSION_ARCH.deb
# there with what it depends on, and the installed programs are tried from their installed
# paths: the version, the manual pages, the demo files, and the demo played in tmux in the
# terminal from the title through the picture and chatter to its end.
# Needs root and the network (the Debian mirror); not part of `make test`.
#   scripts/debian-root-trial.sh [ROOT]
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(realpath -m "${1:-build/debian-root}")
version=$(sed -n 's/^project([a-z_]* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
arch=$(dpkg --print-architecture)
deb="build/presenter_${version}_${arch}.deb"
[ -f "$deb" ] || { echo "no $deb: run make deb first" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "the trial needs root (debootstrap, chroot)" >&2; exit 1; }
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
mirror=${MIRROR:-http://deb.debian.org/debian}

if [ ! -f "$root/.debootstrap-done" ]; then
    rm -rf "$root"
    echo "debootstrap $suite into $root"
    debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$root.log" 2>&1 ||
        { tail -20 "$root.log"; exit 1; }
    touch "$root/.debootstrap-done"
fi

mounted=()
cleanup() {
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" || true; done
}
trap cleanup EXIT
for m in proc dev dev/pts; do
    case $m in
        proc) mount -t proc proc "$root/proc" ;;
        dev) mount --bind /dev "$root/dev" ;;
        dev/pts) mount --bind /dev/pts "$root/dev/pts" ;;
    esac
    mounted+=("$root/$m")
done
cp /etc/resolv.conf "$root/etc/resolv.conf"
in_root() { chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# A fresh state of the package each time: removed, then installed from the file.
in_root dpkg --purge presenter >/dev/null 2>&1 || true
cp "$deb" "$root/tmp/"
export DEBIAN_FRONTEND=noninteractive
in_root apt-get update -qq
in_root apt-get install -y -qq --no-install-recommends man-db tmux >/dev/null
in_root apt-get install -y -qq --no-install-recommends "/tmp/$(basename "$deb")" >"$root.apt.log" 2>&1 ||
    { cat "$root.apt.log"; exit 1; }
echo "installed: $(in_root dpkg-query -W -f='${Package} ${Version} ${Status}' presenter)"
[ "$(in_root dpkg-query -W -f='${Version}' presenter)" = "$version" ] || fail "installed version"

for f in /usr/bin/presenter /usr/bin/chatter; do
    [ -x "$root$f" ] || fail "$f is not there"
done
for f in /usr/share/presenter/DEMO.ZOK /usr/share/presenter/DEMO.BMP \
    /usr/share/man/man1/presenter.1.gz /usr/share/man/man1/chatter.1.gz \
    /usr/share/applications/presenter.desktop /usr/share/mime/packages/presenter.xml \
    /usr/share/metainfo/io.github.presenterkit.presenter.metainfo.xml \
    /usr/share/doc/presenter/copyright; do
    [ -s "$root$f" ] || fail "$f is missing"
done

# The manual pages: the package's version and the real path of the demo.
for page in presenter chatter; do
    text=$(in_root env MANWIDTH=80 man -P cat "$page" 2>/dev/null)
    head=$(grep -m1 -E "(presenter|chatter) $version" <<<"$text" || true)
    [ -n "$head" ] || fail "man $page does not show version $version"
    echo "man $page: $(tail -1 <<<"$text" | tr -s ' ')"
done
in_root env MANWIDTH=80 man -P cat presenter 2>/dev/null | grep -q "/usr/share/presenter/DEMO.ZOK" ||
    fail "man presenter does not name /usr/share/presenter/DEMO.ZOK"

for program in presenter chatter; do
    out=$(in_root timeout 10 "$program" --version </dev/null 2>&1 || true)
    echo "$program --version: $out"
    [ "$out" = "$program $version" ] || fail "$program --version does not print $version"
done

# The demo as one HTML file, made by the installed program with the installed player.
in_root sh -c 'cd /tmp && presenter --export /tmp/demo.html /usr/share/presenter/DEMO.ZOK' ||
    fail "the installed program cannot export the demo as HTML"
grep -q "window.PresenterShow" "$root/tmp/demo.html" 2>/dev/null ||
    fail "the exported demo holds no show"
echo "the demo exported as HTML: $(stat -c %s "$root/tmp/demo.html" 2>/dev/null || echo 0) bytes"

# The demo in tmux inside the root, played from the installed paths.
sock=/tmp/presenter-trial
t() { in_root tmux -u -S "$sock" "$@"; }
pane() { t capture-pane -p -t trial 2>/dev/null || true; }
wait_for() {
    for _ in $(seq 100); do
        pane | grep -qF -- "$1" && return 0
        sleep 0.1
    done
    fail "the demo never showed: $1"
    pane
    return 1
}
wait_gone() {
    for _ in $(seq 100); do
        pane | grep -qF -- "$1" || return 0
        sleep 0.1
    done
    fail "the demo kept showing: $1"
    return 1
}
keys() { t send-keys -t trial "$@"; }
# What the pane showed at each stage, kept in build/debian-root-trial/.
shots="$root-trial"
rm -rf "$shots" && mkdir -p "$shots"
snap() { pane >"$shots/$1.txt"; }
t kill-server 2>/dev/null || true
t new-session -d -s trial -x 100 -y 30 \
    "cd /tmp && PRESENTER_DISPLAY=terminal TERM=xterm-256color presenter /usr/share/presenter/DEMO.ZOK; echo exit=\$? >/tmp/trial-exit; sleep 30"
rm -f "$root/tmp/trial-exit"
played=0
if wait_for "Die Vorführung zeigt, was presenter kann"; then
    snap 1-title
    keys Space
    wait_for "Was möchten Sie sehen?" && snap 2-menu && keys 4
    sleep 1.5
    colours=$(t capture-pane -p -e -t trial | sed -n 4,27p |
        grep -oE '48;(5;[0-9]+|2;[0-9]+;[0-9]+;[0-9]+)' | sort -u | wc -l)
    t capture-pane -p -e -t trial >"$shots/3-picture.ansi"
    echo "the picture (/usr/share/presenter/DEMO.BMP) shows $colours background colours"
    [ "$colours" -ge 4 ] || fail "the installed picture is not shown"
    keys x
    wait_for "Eine Melodie im Hintergrund" && keys Right
    wait_for "Ein Gespräch mit chatter" && keys Enter
    # chatter has the screen (it greets with a line of its own choice).
    if wait_gone "Vorführung · Seite" && sleep 0.5; then
        keys "Ich bin heute froh" Enter
        wait_for "Ich heute froh bin?" && snap 4-chatter && keys ENDE Enter
    fi
    wait_for "gewartet, bis das Programm endete" && keys Enter
    wait_for "Ende der Vorführung" && snap 5-end && keys Enter
    for _ in $(seq 50); do
        [ -f "$root/tmp/trial-exit" ] && break
        sleep 0.1
    done
    exit_line=$(cat "$root/tmp/trial-exit" 2>/dev/null || echo "no exit")
    [ "$exit_line" = "exit=0" ] || fail "presenter ended with: $exit_line"
    played=1
fi
t kill-server 2>/dev/null || true

[ "$failures" -eq 0 ] || exit 1
echo "presenter $version installed in a clean Debian $suite root: manual pages, files and" \
    "the demo (title, picture, melody, chatter, end) from the installed paths$([ $played = 1 ] && echo ', played in tmux')"
