#!/usr/bin/env bash
# A show started from the command line in a terminal: Esc and Ctrl+C do not leave it, the
# operator's Ctrl+Q ends it through the closing questions (none, with nothing unsaved).
set -u
. "$(dirname "$0")/terminal_lib.bash"
presenter="$build/presenter"
demo="$build/demo/DEMO.ZOK"
need_built "$presenter" "$demo"

start_in_tmux 100 30 "cd '$work' && env PRESENTER_DISPLAY=terminal '$presenter' '$demo'"
wait_for "Die Vorführung zeigt, was presenter kann"
keys Escape
keys C-c
sleep 0.5
[ -s "$work/exit" ] && fail "the show ended by $(cat "$work/exit") before Ctrl+Q"
pane | grep -qF "Die Vorführung zeigt, was presenter kann" || fail "the show left its first page"
keys C-q
[ "$(wait_exit)" = 0 ] || fail "presenter ended with $(cat "$work/exit")"
echo "Esc and Ctrl+C keep the show; Ctrl+Q ends it"
