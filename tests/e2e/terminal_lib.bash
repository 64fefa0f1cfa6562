# Shared by the tmux tests of the terminal backend (sourced, not a test of its own).
# Sets: build, source, socket, work; gives start_in_tmux, pane, wait_for, wait_gone, fail.
build=$(cd "${1:?build dir}" && pwd)
source=${2:-.}
if ! command -v tmux >/dev/null 2>&1; then
    echo "tmux is not installed: skipped"
    exit 77
fi
socket="presenter-e2e-$$"
work=$(mktemp -d)
cleanup() {
    tmux -L "$socket" kill-server >/dev/null 2>&1
    rm -rf "$work"
}
trap cleanup EXIT

# start_in_tmux COLS ROWS COMMAND: runs COMMAND in a detached pane; its exit code lands in
# $work/exit.
start_in_tmux() {
    local cols=$1 rows=$2
    shift 2
    tmux -L "$socket" -f /dev/null new-session -d -s e2e -x "$cols" -y "$rows" \
        "$*; echo \"exit=\$?\" >'$work/exit'; sleep 120" || { echo "tmux could not start"; exit 1; }
}

pane() {
    tmux -L "$socket" capture-pane -p -t e2e "$@"
}

fail() {
    echo "FAILED: $*"
    echo "----- pane -----"
    pane
    exit 1
}

# wait_for TEXT: until the pane shows TEXT (fixed string), at most about 10 s.
wait_for() {
    for _ in $(seq 100); do
        pane >"$work/pane" 2>/dev/null
        grep -qF -- "$1" "$work/pane" && return 0
        sleep 0.1
    done
    fail "the pane never showed: $1"
}

# wait_gone TEXT: until the pane no longer shows TEXT.
wait_gone() {
    for _ in $(seq 100); do
        pane >"$work/pane" 2>/dev/null
        grep -qF -- "$1" "$work/pane" || return 0
        sleep 0.1
    done
    fail "the pane still shows: $1"
}

# wait_exit: the exit code of the command, after it ended (at most about 10 s).
wait_exit() {
    for _ in $(seq 100); do
        [ -s "$work/exit" ] && { sed 's/exit=//' "$work/exit"; return 0; }
        sleep 0.1
    done
    fail "the program did not end"
}

# The row and column (1-based) where TEXT starts in the pane.
position_of() {
    pane >"$work/pane"
    local row
    row=$(grep -nF -- "$1" "$work/pane" | head -1 | cut -d: -f1)
    [ -n "$row" ] || { echo "0 0"; return; }
    local before
    before=$(sed -n "${row}p" "$work/pane" | awk -v t="$1" '{ print substr($0, 1, index($0, t) - 1) }')
    echo "$row $(( $(printf '%s' "$before" | wc -m) + 1 ))"
}

# wait_at TEXT "ROW COL": until TEXT starts at that place in the pane.
wait_at() {
    for _ in $(seq 100); do
        [ "$(position_of "$1")" = "$2" ] && return 0
        sleep 0.1
    done
    fail "$1 is at $(position_of "$1"), not at $2"
}
