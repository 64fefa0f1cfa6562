#!/usr/bin/env bash
# The packages in a clean Debian root: debootstrap makes a minimal root of this system's
# release (once; kept untouched in build/debian-root), and each trial works in a fresh copy
# of it. The packages of build/ (presenter and presenter-media) are offered there by a
# local repository, as a Debian mirror would, and apt installs build/presenter_VERSION_ARCH.deb
# as a user would (`apt install ./presenter_….deb`, no DEBIAN_FRONTEND and no terminal),
# which must ask no question: once as a desktop gets it (with what it recommends, so
# presenter-media too) and once as a kiosk or an SSH viewer host gets it
# (--no-install-recommends: no presenter-media, none of its libraries). Each time the
# package's autopkgtest (debian/tests) runs there as a user without root: the installed
# files, the manual pages, the exports (those that play only with presenter-media) and the
# demo played in tmux. Needs root and the network (the Debian mirror); not part of
# `make test`.
#   scripts/debian-root-trial.sh [ROOT]
# DEBS=FOLDER takes the packages from FOLDER instead of build/ (an older build, to compare).
# OLD=FILE.deb adds the upgrade from an older presenter, such as 1.5, the single package that
# still held presenter-media.so: installed in a fresh copy, then the new pair over it, once
# by apt (which orders the two) and once by dpkg with presenter-media first.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(realpath -m "${1:-build/debian-root}")
debs=$(realpath "${DEBS:-build}")
version=$(dpkg-parsechangelog -S Version)
arch=$(dpkg --print-architecture)
deb="presenter_${version}_${arch}.deb"
[ -f "$debs/$deb" ] || { echo "no $debs/$deb: run make deb first" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || { echo "the trial needs root (debootstrap, chroot)" >&2; exit 1; }
command -v dpkg-scanpackages >/dev/null || { echo "the trial needs dpkg-scanpackages (dpkg-dev)" >&2; exit 1; }
suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
mirror=${MIRROR:-http://deb.debian.org/debian}

if [ ! -f "$root/.debootstrap-done" ]; then
    rm -rf "$root"
    echo "debootstrap $suite into $root"
    debootstrap --variant=minbase "$suite" "$root" "$mirror" >"$root.log" 2>&1 ||
        { tail -20 "$root.log"; exit 1; }
    touch "$root/.debootstrap-done"
fi

# The repository: the packages of the folder without their debug symbols, as a flat
# repository that apt trusts (it is made here, from our own files).
repo=$(mktemp -d)
mounted=()
cleanup() {
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" || true; done
    rm -rf "$repo"
}
trap cleanup EXIT
find "$debs" -maxdepth 1 -name "*_${version}_${arch}.deb" ! -name "*-dbgsym_*" -exec cp {} "$repo/" \;
(cd "$repo" && dpkg-scanpackages --multiversion . /dev/null 2>/dev/null >Packages)
offered=$(sed -n 's/^Package: //p' "$repo/Packages" | sort | tr '\n' ' ')

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# fresh_box NAME [FROM]: box is a fresh copy of FROM (the root) with proc, dev and the
# local repository; in_box runs a command there.
fresh_box() {
    box="$root-$1"
    umount_all
    rm -rf "$box"
    cp -a "${2:-$root}" "$box"
    for m in proc dev dev/pts; do
        case $m in
            proc) mount -t proc proc "$box/proc" ;;
            dev) mount --bind /dev "$box/dev" ;;
            dev/pts) mount --bind /dev/pts "$box/dev/pts" ;;
        esac
        mounted+=("$box/$m")
    done
    cp /etc/resolv.conf "$box/etc/resolv.conf"
    mkdir -p "$box/srv/presenter"
    cp "$repo"/* "$box/srv/presenter/"
    echo "deb [trusted=yes] file:/srv/presenter ./" >"$box/etc/apt/sources.list.d/presenter.list"
}
in_box() { chroot "$box" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 "$@"; }

# trial NAME [APT OPTION]: a fresh copy of the root, the package installed there with the
# option, the figures told, nothing asked, the autopkgtest passed.
trial() {
    local name=$1 option=${2:-}
    fresh_box "$name"
    # The questions debconf has shown (marked seen), one "owner question" a line.
    seen_questions() {
        in_box sh -c 'for o in $(debconf-show --listowners); do
            debconf-show "$o" | sed -n "s/^\* \([^:]*\):.*/$o \1/p"; done' 2>/dev/null | sort -u
    }
    cp "$debs/$deb" "$box/tmp/"
    in_box apt-get update -qq
    local before asked
    before=$(seen_questions)
    # shellcheck disable=SC2086
    in_box apt-get install --assume-no $option "./tmp/$deb" >"$box.size.log" 2>&1 || true
    local count download disk
    count=$(sed -nE 's|.* ([0-9]+) newly installed.*|\1|p' "$box.size.log")
    download=$(sed -nE 's|^Need to get (.*/)?(.*) of archives.*|\2|p' "$box.size.log")
    disk=$(sed -nE 's|^After this operation, ([0-9.,]+ [kMG]?B) of additional.*|\1|p' "$box.size.log")
    echo "$name: apt install ${option:+$option }./$deb in a minimal $suite root:" \
        "$count packages, $download to download, $disk on disk"
    # In a session of its own (no terminal) with stdin empty and DEBIAN_FRONTEND unset:
    # debconf falls back to asking on stdout, so any question it shows is marked seen.
    # shellcheck disable=SC2086
    setsid chroot "$box" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
        sh -c "cd /tmp && apt-get install -y $option ./$deb" </dev/null \
        >"$box.apt.log" 2>&1 || { cat "$box.apt.log"; fail "$name: apt install failed"; return; }
    asked=$(comm -13 <(echo "$before") <(seen_questions))
    [ -z "$asked" ] || fail "$name: the installation asked: $asked"
    grep -iE "^(Configuring|Please select|Package configuration)" "$box.apt.log" &&
        fail "$name: the installation showed a question (see $box.apt.log)"
    [ "$(in_box dpkg-query -W -f='${Version}' presenter)" = "$version" ] || fail "$name: installed version"
    local installed media_libraries
    installed=$(in_box dpkg-query -W -f='${db:Status-Status} ${Package}\n' | sed -n 's/^installed //p')
    media_libraries=$(grep -cE '^(libavcodec|libavformat|libswscale|libcairo2|libgif|libwebp)' <<<"$installed" || true)
    # (An older build, a single package with the module in it, has nothing to leave out.)
    if [[ " $offered " != *" presenter-media "* ]]; then
        :
    elif [ -n "$option" ]; then
        grep -qx presenter-media <<<"$installed" && fail "$name: presenter-media was installed"
        [ "$media_libraries" -eq 0 ] || fail "$name: $media_libraries libraries of the media exports installed"
    else
        grep -qx presenter-media <<<"$installed" || fail "$name: presenter-media was not installed"
    fi
    echo "$name: installed $(grep -E '^presenter' <<<"$installed" | tr '\n' ' ')($media_libraries libraries" \
        "of the media exports), no question asked"

    # The autopkgtest, as autopkgtest runs it on a testbed: its Depends installed (without
    # the packages under test, which the installation above chose), each test from the
    # source tree's debian/tests with a fresh AUTOPKGTEST_TMP, as a user without root. (The
    # stanza that runs the same test with presenter-media is the desktop's trial here.)
    local tests depends status
    tests=$(sed -n 's/^Tests: *//p' debian/tests/control | tr ',' ' ' | xargs -n1 | sort -u)
    depends=$(sed -n 's/^Depends: *//p' debian/tests/control | tr ',' '\n' | sed 's/ //g' |
        grep -vE '^presenter(-media)?$' | sort -u | tr '\n' ' ')
    # shellcheck disable=SC2086
    in_box apt-get install -y -qq --no-install-recommends $depends >/dev/null 2>&1 ||
        fail "$name: the test's Depends ($depends) cannot be installed"
    in_box sh -c 'id trial >/dev/null 2>&1 || useradd -m trial'
    mkdir -p "$box/tmp/autopkgtest"
    cp -r debian/tests "$box/tmp/autopkgtest/tests"
    chmod -R a+rX "$box/tmp/autopkgtest"
    for test in $tests; do
        status=0
        in_box su trial -c "tmp=\$(mktemp -d) && cd /tmp/autopkgtest && AUTOPKGTEST_TMP=\$tmp tests/$test" \
            >"$box-$test.log" 2>&1 || status=$?
        sed 's/^/  /' "$box-$test.log"
        [ $status -eq 0 ] || fail "$name: autopkgtest $test gave $status"
        [ $status -eq 0 ] && echo "$name: autopkgtest $test: PASS"
    done
    umount_all
}
umount_all() {
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount -l "${mounted[i]}" || true; done
    mounted=()
}

# upgrade: the older presenter of OLD installed in a fresh copy, kept as the starting point;
# the new pair over it by apt, and by dpkg with presenter-media first (-B, leave to deconfigure
# what it breaks, as apt gives it). Each ends with both packages installed at the new version,
# the module presenter-media's, nothing half configured, and the GIF export working.
upgrade() {
    local old=$1 media="presenter-media_${version}_${arch}.deb" start="$root-old" name how
    fresh_box old
    cp "$old" "$box/tmp/old.deb"
    in_box apt-get update -qq
    in_box apt-get install -y -qq "./tmp/old.deb" </dev/null >"$box.apt.log" 2>&1 ||
        { cat "$box.apt.log"; fail "upgrade: $(basename "$old") does not install"; return; }
    local module
    module=$(in_box dpkg -L presenter | grep '/presenter-media\.so$' || true)
    [ -n "$module" ] || { fail "upgrade: $(basename "$old") holds no presenter-media.so"; return; }
    echo "upgrade: $(in_box dpkg-query -W -f='${Package} ${Version}' presenter) installed, with $module"
    umount_all
    for how in apt dpkg; do
        name="upgrade-$how"
        fresh_box "$name" "$start"
        cp "$debs/$deb" "$debs/$media" "$box/tmp/"
        case $how in
            apt) in_box sh -c "cd /tmp && apt-get install -y ./$media ./$deb" ;;
            dpkg) in_box sh -c "cd /tmp && dpkg -B -i ./$media ./$deb" ;;
        esac </dev/null >"$box.apt.log" 2>&1 || { cat "$box.apt.log"; fail "$name: the upgrade failed"; continue; }
        local states owner
        states=$(in_box dpkg-query -W -f='${db:Status-Abbrev}${Package} ${Version}\n' presenter presenter-media | tr -s ' ' | tr '\n' ' ')
        [ "$states" = "ii presenter $version ii presenter-media $version " ] || fail "$name: $states"
        owner=$(in_box dpkg -S "$module" | cut -d: -f1)
        [ "$owner" = presenter-media ] || fail "$name: $module belongs to $owner"
        [ -z "$(in_box dpkg --audit)" ] || fail "$name: dpkg --audit: $(in_box dpkg --audit)"
        in_box sh -c 'cd /tmp && presenter --export up.gif /usr/share/presenter/DEMO.ZOK </dev/null && test -s up.gif' \
            >"$box.export.log" 2>&1 || fail "$name: the GIF export after the upgrade: $(cat "$box.export.log")"
        echo "$name: $states(module of $owner), the GIF export works"
        umount_all
    done
}

echo "packages offered: $offered"
trial desktop
trial kiosk --no-install-recommends
[ -z "${OLD:-}" ] || upgrade "$(realpath "$OLD")"

[ "$failures" -eq 0 ] || exit 1
echo "presenter $version installed in clean Debian $suite roots without a question, with and" \
    "without what it recommends, and its autopkgtest passed there as a user"
