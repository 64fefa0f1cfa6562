# Shared by the tmux tests of the terminal backend (sourced, not a test of its own), on top
# of e2e_lib.bash. Sets socket; gives start_in_tmux, pane, keys, wait_for, wait_gone,
# wait_exit, position_of and wait_at; a failure shows the pane.
. "$(dirname "${BASH_SOURCE[0]}")/e2e_lib.bash"
need tmux
socket="presenter-e2e-$$"
# Every server the test started goes at the end (a test may start one per socket name).
sockets=()
at_exit 'for s in "${sockets[@]}"; do tmux -L "$s" kill-server >/dev/null 2>&1; done'
show_on_fail() {
    tmux -L "$socket" has-session 2>/dev/null || return 0
    echo "----- pane -----"
    pane
}

# start_in_tmux COLS ROWS COMMAND: runs COMMAND in a detached pane; its exit code lands in
# $work/exit.
start_in_tmux() {
    local cols=$1 rows=$2
    shift 2
    sockets+=("$socket")
    tmux -L "$socket" -f /dev/null new-session -d -s e2e -x "$cols" -y "$rows" \
        "$*; echo \"exit=\$?\" >'$work/exit'; sleep 120" || { echo "tmux could not start"; exit 1; }
}

pane() {
    tmux -L "$socket" capture-pane -p -t e2e "$@"
}

# keys KEY...: tmux's send-keys to the pane, then a pause of key_pause seconds (0.3 unless
# the script sets it), so that the program has taken them before the next look.
key_pause=0.3
keys() {
    tmux -L "$socket" send-keys -t e2e "$@"
    sleep "$key_pause"
}

# wait_for TEXT [SECONDS]: until the pane shows TEXT (fixed string), at most about SECONDS
# (10 unless given). wait_match REGEX [SECONDS]: the same for an extended regular expression.
wait_for() {
    wait_for_pane -F "$1" "${2:-10}"
}
wait_match() {
    wait_for_pane -E "$1" "${2:-10}"
}
wait_for_pane() {
    local how=$1 text=$2 tries=$(($3 * 10))
    for ((i = 0; i < tries; i++)); do
        pane >"$work/pane" 2>/dev/null
        grep -q "$how" -- "$text" "$work/pane" && return 0
        sleep 0.1
    done
    fail "the pane never showed: $text"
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
