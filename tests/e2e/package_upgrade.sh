#!/usr/bin/env bash
# The upgrade from presenter 1.5, the single package that still held the media module, to the
# pair presenter and presenter-media, which took the module over: dpkg in a root of its own
# with small packages made here, which carry the package relations of debian/control and the
# versions of debian/changelog. Each way of installing the new pair (presenter first,
# presenter-media first, both at once as apt hands them to dpkg) must end with both packages
# installed and the module owned by presenter-media; dpkg alone, told to unpack
# presenter-media first, refuses with the reason and changes nothing, instead of failing on a
# file of another package half way.
# Arguments: BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "$0")/e2e_lib.bash"
need dpkg dpkg-deb dpkg-parsechangelog

old_version=1.5 # the last presenter that held presenter-media.so
new_version=$(dpkg-parsechangelog -l "$source/debian/changelog" -S Version)
dpkg --compare-versions "$new_version" gt "$old_version" ||
    fail "debian/changelog's version $new_version is not newer than presenter $old_version"
multiarch=$(dpkg-architecture -qDEB_HOST_MULTIARCH 2>/dev/null || echo x86_64-linux-gnu)
module=$(sed "s|\*|$multiarch|" "$source/debian/presenter-media.install")
[[ "$module" == */presenter-media.so ]] || fail "presenter-media installs $module, not the module alone"

# One field of presenter-media's stanza in debian/control, its variables as dpkg-gencontrol
# fills them; the substitutions of libraries and of debhelper are left out.
media_field() {
    awk -v field="$1" '
        /^Package:/ { stanza = ($2 == "presenter-media") }
        stanza && index($0, field ":") == 1 { sub("^" field ": *", ""); print }' \
        "$source/debian/control" |
        sed -e "s/\${binary:Version}/$new_version/g" -e 's/, *\${[A-Za-z:]*}//g' -e 's/^\${[A-Za-z:]*}, *//'
}

# make_package NAME VERSION RELATIONS FILE...: a package with those files.
make_package() {
    local name=$1 version=$2 relations=$3 dir
    shift 3
    dir="$work/$name-$version"
    mkdir -p "$dir/DEBIAN"
    for f; do
        mkdir -p "$dir/$(dirname "$f")"
        echo "$name $version" >"$dir/$f"
    done
    {
        printf 'Package: %s\nVersion: %s\nArchitecture: all\n' "$name" "$version"
        printf 'Maintainer: test <test@example.org>\nDescription: upgrade test\n'
        [ -n "$relations" ] && printf '%s\n' "$relations"
    } >"$dir/DEBIAN/control"
    dpkg-deb --root-owner-group -b "$dir" "$work/${name}_$version.deb" >/dev/null ||
        fail "dpkg-deb could not make $name $version"
}
relations=""
for field in Depends Breaks Replaces; do
    value=$(media_field "$field")
    [ -n "$value" ] && relations+="$field: $value"$'\n'
done
make_package presenter "$old_version" "" usr/bin/presenter "$module"
make_package presenter "$new_version" "" usr/bin/presenter
make_package presenter-media "$new_version" "${relations%$'\n'}" "$module"
old="$work/presenter_$old_version.deb"
new="$work/presenter_$new_version.deb"
media="$work/presenter-media_$new_version.deb"

# A root with the old presenter installed; dpkg as root does there what it does on a host.
root="$work/root"
in_root() { dpkg --force-not-root --root="$root" --log="$work/dpkg.log" "$@" >>"$work/steps.log" 2>&1; }
old_installed() {
    rm -rf "$root"
    mkdir -p "$root/var/lib/dpkg/info" "$root/var/lib/dpkg/updates" "$root/var/lib/dpkg/triggers"
    touch "$root/var/lib/dpkg/status" "$root/var/lib/dpkg/available"
    : >"$work/steps.log"
    in_root -i "$old" || fail "presenter $old_version does not install: $(cat "$work/steps.log")"
}
state() { dpkg-query --admindir="$root/var/lib/dpkg" -W -f='${db:Status-Abbrev}${Package} ${Version}\n' 2>/dev/null | tr -s ' ' | sort | tr '\n' ';'; }
owner() { dpkg-query --admindir="$root/var/lib/dpkg" -S "/$module" 2>/dev/null | cut -d: -f1; }

pair="ii presenter $new_version;ii presenter-media $new_version;"
# Each way: its name and the dpkg calls one after the other (-B: deconfigure what the new
# package breaks, as apt asks dpkg to).
ways=(
    "presenter first|-i $new|-i $media"
    "presenter-media first|-B -i $media|-i $new|--configure -a"
    "both at once, presenter-media first|-B -i $media $new"
    "both at once, presenter first|-B -i $new $media"
)
for way in "${ways[@]}"; do
    IFS='|' read -r -a steps <<<"$way"
    old_installed
    for step in "${steps[@]:1}"; do
        # shellcheck disable=SC2086
        in_root $step
    done
    [ "$(state)" = "$pair" ] || report "${steps[0]}: $(state) instead of $pair; dpkg said: $(cat "$work/steps.log")"
    [ "$(owner)" = presenter-media ] || report "${steps[0]}: the module belongs to '$(owner)'"
    [ "$(cat "$root/$module" 2>/dev/null)" = "presenter-media $new_version" ] ||
        report "${steps[0]}: the module on disk is not presenter-media's"
done

# dpkg alone, without leave to deconfigure: a refusal that names the reason, nothing changed.
old_installed
in_root -i "$media" && report "dpkg installed presenter-media beside presenter $old_version"
grep -q "presenter-media breaks presenter" "$work/steps.log" ||
    report "dpkg's refusal does not name the Breaks: $(cat "$work/steps.log")"
[ "$(state)" = "ii presenter $old_version;" ] && [ "$(owner)" = presenter ] ||
    report "the refusal changed the root: $(state), module of '$(owner)'"

finish "presenter $old_version (with the module) upgraded to presenter and presenter-media $new_version" \
    "in ${#ways[@]} orders; dpkg alone refuses presenter-media first, naming the Breaks"
