#!/usr/bin/env bash
# The display goes away under the window (its X server ends): presenter ends within a few
# seconds instead of waiting for the server for ever at full speed.
# Arguments: BUILD_DIR SOURCE_DIR
set -u
build=$(cd "${1:?build dir}" && pwd)
for tool in Xvfb xdotool; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed: skipped"; exit 77; }
done
presenter="$build/presenter"
[ -x "$presenter" ] || { echo "missing $presenter"; exit 1; }
work=$(mktemp -d)
xvfb_pid=""
presenter_pid=""
cleanup() {
    [ -n "$presenter_pid" ] && kill -9 "$presenter_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
    wait 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
source "$(dirname "$0")/xvfb_lib.bash"
start_xvfb "$work"
mkdir "$work/project"
(cd "$work/project" && exec env PRESENTER_DISPLAY=window SDL_AUDIODRIVER=dummy "$presenter" \
    >"$work/out.log" 2>&1) &
presenter_pid=$!
wait_for_window "$work/out.log"
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""
for _ in $(seq 50); do
    kill -0 "$presenter_pid" 2>/dev/null || { echo "presenter ended with its display"; exit 0; }
    sleep 0.1
done
echo "FAILED: presenter still runs 5 s after its display went away"
ps -o pid,pcpu,stat,cmd -p "$presenter_pid"
exit 1
