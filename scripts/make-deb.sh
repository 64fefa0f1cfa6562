#!/usr/bin/env bash
# Builds the Debian package from the files git tracks into build/ (the .deb files;
# the source package, the build log and lintian's report in build/package/) and fails when
# lintian reports an error or a warning. Needs no network and runs no apt: the packages the
# build needs come from `scripts/install-deps.sh --package` (which `make deb` calls first).
# DEB_BUILD_OPTIONS=nocheck builds without the tests; JOBS sets the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
version=$(sed -n 's/^project([a-z_]* VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
package_version=$(dpkg-parsechangelog -S Version)
# The package's version is the program's, or the program's with +N: a new package of the
# same program (1.5+1 moved the media module into presenter-media).
if [ "${package_version%+*}" != "$version" ]; then
    echo "make deb: CMake's version is $version, debian/changelog's is $package_version" >&2
    exit 1
fi

out=build/package
src="$out/presenter-$package_version"
rm -rf "$out"
mkdir -p "$src"
# The files git tracks, as they are in the working tree: a file that is not tracked (a show
# saved while trying the program, a build left in the tree) never goes into the source.
changed=$(git status --porcelain --untracked-files=no | cut -c4- | tr '\n' ' ')
[ -z "$changed" ] || echo "make deb: with changes not committed yet: $changed"
git ls-files -z --cached |
    while IFS= read -r -d '' f; do [ -e "$f" ] && printf '%s\0' "$f"; done |
    tar --null -T - -cf - | tar -xf - -C "$src"

export DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-} parallel=${JOBS:-8}"
case " $DEB_BUILD_OPTIONS " in
    *" nocheck "*) export DEB_BUILD_PROFILES="${DEB_BUILD_PROFILES:-} nocheck" ;;
esac
# Without a network where the system lets us take it away, so that nothing can fetch.
# The loopback device stays, as on a build daemon: the tests talk to servers of their own
# on localhost (the kiosk's viewers over SSH).
offline=()
if unshare --net true 2>/dev/null; then
    offline=(unshare --net sh -c 'ip link set lo up 2>/dev/null; exec "$@"' sh)
fi
echo "Building presenter $package_version in $src (log: $out/build.log)${offline:+, without network}"
if ! (cd "$src" && "${offline[@]}" dpkg-buildpackage -us -uc) >"$out/build.log" 2>&1; then
    tail -40 "$out/build.log"
    echo "make deb: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
    exit 1
fi
cp "$out"/*.deb build/
changes=$(ls "$out"/presenter_"$package_version"_*.changes)
echo "lintian $changes:"
status=0
lintian --fail-on error,warning --info "$changes" 2>&1 | tee "$out/lintian.txt" || status=$?
[ -s "$out/lintian.txt" ] || echo "(lintian reports nothing)"
ls -l build/*.deb
exit $status
