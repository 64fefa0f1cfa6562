#!/usr/bin/env bash
# A presenter in a terminal that ends by a signal gives the terminal back as it found it:
# the terminal's own screen, no mouse reports, the cursor, echo and line editing. SIGTRAP
# (glib's fatal errors in the picture module) is a crash: the terminal back, then the
# signal's own end. SIGQUIT is an end from outside like SIGTERM: the unsaved pages go into
# the recovery file first, and the exit code is 0.
set -u
. "$(dirname "$0")/terminal_lib.bash"
presenter="$build/presenter"
need_built "$presenter"

# ended_by SIGNAL WORD: the editor in a pane, WORD typed on page 1, then the signal; the
# terminal's modes after it land in $work/stty, the pane's state in $work/modes.
ended_by() {
    socket="presenter-e2e-$$-$1"
    rm -f "$work/exit" "$work/stty" "$work/Neu.SAV"
    start_in_tmux 100 30 "cd '$work' && (env PRESENTER_DISPLAY=terminal '$presenter'; code=\$?; stty -a >'$work/stty'; exit \$code)"
    wait_for "Weiter mit [<─┘]"
    keys Enter
    wait_gone "Weiter mit [<─┘]"
    keys Down "$2"
    wait_for "$2"
    local shell pid
    shell=$(tmux -L "$socket" display -p -t e2e '#{pane_pid}')
    pid=$(pgrep -P "$shell" -x presenter)
    [ -n "$pid" ] || pid=$(pgrep -P "$(pgrep -P "$shell" | head -1)" -x presenter)
    [ -n "$pid" ] || fail "no presenter below the pane's shell"
    kill -"$1" "$pid"
    code=$(wait_exit)
    tmux -L "$socket" display -p -t e2e \
        'alternate=#{alternate_on} mouse=#{mouse_any_flag} cursor=#{cursor_flag}' >"$work/modes"
    grep -q "alternate=0 mouse=0 cursor=1" "$work/modes" ||
        report "after SIG$1 the terminal is left as: $(cat "$work/modes")"
    grep -qE "(^| )icanon( |$)" "$work/stty" && grep -qE "(^| )echo( |$)" "$work/stty" ||
        report "after SIG$1 the terminal has no echo or line editing: $(cat "$work/stty")"
    pane | grep -qF "$2" && report "after SIG$1 the page is still on the screen"
}

# The characters of page 1 (every other byte of its screen).
page_text() { python3 -c 'import sys; print(open(sys.argv[1], "rb").read()[96:4096:2].decode("cp437"))' "$1"; }

ended_by TRAP Abgestuerzt
[ "$code" = 133 ] || report "SIGTRAP ended presenter with $code, not as the signal does (133)"

ended_by QUIT Bewahrt
[ "$code" = 0 ] || report "SIGQUIT ended presenter with $code"
[ -s "$work/Neu.SAV" ] && page_text "$work/Neu.SAV" | grep -q "Bewahrt" ||
    report "SIGQUIT lost the work: $(ls -a "$work")"

finish "SIGTRAP and SIGQUIT give the terminal back; SIGQUIT keeps the pages in Neu.SAV"
