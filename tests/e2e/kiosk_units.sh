#!/usr/bin/env bash
# The example systemd units of docs/kiosk/ (a show on the Linux console, a show in cage):
# systemd-analyze verify accepts each, without a warning, with the built program in place
# of the installed one.
# Arguments: BUILD_DIR SOURCE_DIR
set -u
source "$(dirname "$0")/e2e_lib.bash"
need systemd-analyze
cage=$(command -v cage || echo /bin/true)
shopt -s nullglob
units=("$source"/docs/kiosk/*.service)
[ ${#units[@]} -ge 2 ] || fail "no example units in docs/kiosk"
for unit in "${units[@]}"; do
    name=$(basename "$unit")
    grep -q '^ExecStart=.*/usr/bin/presenter --kiosk ' "$unit" ||
        report "$name does not start presenter --kiosk"
    sed -e "s|/usr/bin/presenter|$build/presenter|g" -e "s|/usr/bin/cage|$cage|g" "$unit" \
        >"$work/$name"
    if ! out=$(systemd-analyze verify "$work/$name" 2>&1) || [ -n "$out" ]; then
        report "systemd-analyze verify $name: $out"
    fi
done
finish "systemd-analyze verify accepts ${#units[@]} example units"
