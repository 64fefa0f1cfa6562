#!/usr/bin/env bash
# The display goes away under the window (its X server ends): presenter ends within a few
# seconds instead of waiting for the server for ever at full speed.
# Arguments: BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "$0")/xvfb_lib.bash"
need xdotool
presenter="$build/presenter"
need_built "$presenter"
start_xvfb
mkdir "$work/project"
start_window "$work/project" "$work/out.log"
kill "$xvfb_pid"
wait "$xvfb_pid" 2>/dev/null
xvfb_pid=""
for _ in $(seq 50); do
    kill -0 "$presenter_pid" 2>/dev/null || { echo "presenter ended with its display"; exit 0; }
    sleep 0.1
done
ps -o pid,pcpu,stat,cmd -p "$presenter_pid"
fail "presenter still runs 5 s after its display went away"
