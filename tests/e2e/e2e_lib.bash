# Shared by every end-to-end script, sourced first (terminal_lib.bash and xvfb_lib.bash
# source it themselves); the script's arguments are BUILD_DIR SOURCE_DIR.
# Sets build and source (absolute paths), work (a fresh folder, removed at the end) and
# failures, and gives:
#   need TOOL...       skips the test (exit 77, with a message) when a tool is missing
#   need_built FILE... fails when a file the build makes is not there
#   at_exit COMMAND    runs COMMAND at the end, the last one given first, before work goes
#   end_process PID    ends a process of the test: TERM, a few seconds, then KILL
#   fail MESSAGE       reports the fault and ends the script, with what show_on_fail prints
#                      where the script or a library defines it
#   report MESSAGE     reports the fault and counts it; the script goes on
#   finish MESSAGE     the script's end: MESSAGE when nothing was reported, else exit 1
[ -n "${e2e_lib_loaded:-}" ] && return 0
e2e_lib_loaded=1

build=$(cd "${1:?build dir}" && pwd)
source=$(cd "${2:-$(dirname "${BASH_SOURCE[0]}")/../..}" && pwd)
work=$(mktemp -d)
failures=0
exit_steps=()

at_exit() { exit_steps+=("$*"); }
run_exit_steps() {
    local status=$? i
    for ((i = ${#exit_steps[@]} - 1; i >= 0; i--)); do eval "${exit_steps[i]}"; done
    chmod -R u+w "$work" 2>/dev/null
    rm -rf "$work"
    [ "$status" -eq 0 ] && [ "$failures" -gt 0 ] && status=1
    exit "$status"
}
trap run_exit_steps EXIT

need() {
    local tool
    for tool; do
        command -v "$tool" >/dev/null 2>&1 || { echo "SKIP: $tool is not installed"; exit 77; }
    done
}
need_built() {
    local file
    for file; do [ -e "$file" ] || fail "the build made no $file"; done
}

end_process() {
    [ -n "${1:-}" ] && kill "$1" 2>/dev/null || return 0
    for _ in $(seq 30); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
    kill -9 "$1" 2>/dev/null
    wait "$1" 2>/dev/null
    return 0
}

report() {
    echo "FAIL: $*"
    failures=$((failures + 1))
    if declare -F show_on_fail >/dev/null; then show_on_fail; fi
}
fail() {
    report "$@"
    exit 1
}
finish() {
    [ "$failures" -eq 0 ] || exit 1
    echo "$*"
    exit 0
}
