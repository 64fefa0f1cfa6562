#!/usr/bin/env bash
# The package in a clean Debian root: debootstrap makes a minimal root of this system's
# release (once; kept in build/debian-root), apt installs build/presenter_VERSION_ARCH.deb
# there as a user would (`apt install`, with what it depends on and recommends, no
# DEBIAN_FRONTEND and no terminal), which must ask no question; then the package's
# autopkgtest (debian/tests) runs there as a user without root: the installed files, the
# manual pages and the demo played in tmux from the title through the picture and chatter
# to its end. Needs root and the network (the Debian mirror); not part of `make test`.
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
# The questions debconf has shown in the root (marked seen), one "owner question" a line.
seen_questions() {
    in_root sh -c 'for o in $(debconf-show --listowners); do
        debconf-show "$o" | sed -n "s/^\* \([^:]*\):.*/$o \1/p"; done' 2>/dev/null | sort -u
}

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

# A fresh state of the package each time: it and what it pulled in removed, then installed
# from the file as `apt install` does, in a session of its own (no terminal) with stdin
# empty and DEBIAN_FRONTEND unset: debconf falls back to asking on stdout, so any question
# it shows is marked seen.
in_root apt-get purge -y -qq --auto-remove presenter >/dev/null 2>&1 || true
cp "$deb" "$root/tmp/"
in_root apt-get update -qq
before=$(seen_questions)
in_root apt-get install -y --no-install-recommends --dry-run "/tmp/$(basename "$deb")" >"$root.dry.log" 2>&1 || true
in_root apt-get install --assume-no "/tmp/$(basename "$deb")" >"$root.size.log" 2>&1 || true
download=$(sed -nE 's|^Need to get (.*/)?(.*) of archives.*|\2|p' "$root.size.log")
disk=$(sed -nE 's|^After this operation, ([0-9.,]+ [kMG]?B) of additional.*|\1|p' "$root.size.log")
echo "apt install presenter in a minimal $suite root:" \
    "$(sed -nE 's|.* ([0-9]+) newly installed.*|\1|p' "$root.size.log") packages, $download to" \
    "download, $disk on disk ($(grep -c '^Inst ' "$root.dry.log") packages without what they" \
    "only recommend)"
setsid chroot "$root" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root LANG=C.UTF-8 \
    apt-get install -y "/tmp/$(basename "$deb")" </dev/null >"$root.apt.log" 2>&1 ||
    { cat "$root.apt.log"; exit 1; }
asked=$(comm -13 <(echo "$before") <(seen_questions))
[ -z "$asked" ] || fail "the installation asked: $asked"
grep -iE "^(Configuring|Please select|Package configuration)" "$root.apt.log" &&
    fail "the installation showed a question (see $root.apt.log)"
echo "installed: $(in_root dpkg-query -W -f='${Package} ${Version} ${Status}' presenter), no question asked"
[ "$(in_root dpkg-query -W -f='${Version}' presenter)" = "$version" ] || fail "installed version"

# The autopkgtest, as autopkgtest runs it on a testbed: its Depends installed, each test
# from the source tree's debian/tests with a fresh AUTOPKGTEST_TMP, as a user without root.
tests=$(sed -n 's/^Tests: *//p' debian/tests/control)
depends=$(sed -n 's/^Depends: *//p' debian/tests/control | tr ',' '\n' | sed 's/ //g' | grep -vx presenter | tr '\n' ' ')
# shellcheck disable=SC2086
in_root apt-get install -y -qq --no-install-recommends $depends >/dev/null 2>&1 ||
    fail "the test's Depends ($depends) cannot be installed"
in_root sh -c 'id trial >/dev/null 2>&1 || useradd -m trial'
rm -rf "$root/tmp/autopkgtest" && mkdir -p "$root/tmp/autopkgtest"
cp -r debian/tests "$root/tmp/autopkgtest/tests"
chmod -R a+rX "$root/tmp/autopkgtest"
for test in $tests; do
    status=0
    in_root su trial -c "tmp=\$(mktemp -d) && cd /tmp/autopkgtest && AUTOPKGTEST_TMP=\$tmp tests/$test" \
        >"$root-$test.log" 2>&1 || status=$?
    sed 's/^/  /' "$root-$test.log"
    [ $status -eq 0 ] || fail "autopkgtest $test gave $status"
    [ $status -eq 0 ] && echo "autopkgtest $test: PASS"
done

[ "$failures" -eq 0 ] || exit 1
echo "presenter $version installed in a clean Debian $suite root without a question, and its" \
    "autopkgtest passed there as a user"
