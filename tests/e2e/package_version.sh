#!/usr/bin/env bash
# One version everywhere: CMake's project version is the Debian package's (debian/changelog,
# a native package; a new package of the same program adds +N, as 1.5+1 did when the media
# module moved to a package of its own), the AppStream release's and the manual pages' that
# the build made for installing; and what `presenter --version` and `chatter --version` print.
# Arguments: BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "$0")/e2e_lib.bash"
src=$source

version=$(sed -n 's/^project([a-z_]* VERSION \([0-9.]*\).*/\1/p' "$src/CMakeLists.txt")
[ -n "$version" ] || fail "no project version in CMakeLists.txt"

# The top entry of the changelog: "presenter (VERSION) suite; urgency=...".
package=$(sed -n '1s/^presenter (\([^)]*\)).*/\1/p' "$src/debian/changelog")
same_program="^${version//./[.]}(\+[0-9]+)?\$"
[[ "$package" =~ $same_program ]] ||
    report "debian/changelog says ${package:-nothing}, CMake $version"
grep -q "^Source: presenter$" "$src/debian/control" || report "debian/control names another source"

stage="$build/install-stage"
grep -q "<release version=\"$version\"" "$stage/presenter.metainfo.xml" ||
    report "the AppStream entry has another release: $(grep '<release' "$stage/presenter.metainfo.xml")"
for page in presenter chatter; do
    grep -Eq "^\.TH .*\"(presenter|chatter) $version\"" "$stage/$page.1" ||
        report "the manual of $page names another version: $(grep '^\.TH' "$stage/$page.1")"
done

for program in presenter chatter; do
    out=$(timeout 10 "$build/$program" --version </dev/null 2>&1)
    [ "$out" = "$program $version" ] || report "$program --version prints: $out"
done

finish "version $version in CMake, debian/changelog ($package), AppStream, the manual pages and --version"
