#!/usr/bin/env bash
# The player's size budget: build/web/presenter.html below 300,000 bytes and below 120,000
# bytes as gzip -9 sends it. Library code that a change pulls into the browser build shows
# here first: printf's number formatting, brought in once by std::filesystem's error texts
# and once by syslog, took 5 and 7 KB gzipped, and once more by fprintf lines on stderr (now
# WriteStderrLine) 1.8 KB. Skips (77) without the browser build.
# Arguments: BUILD_DIR SOURCE_DIR
set -u
. "$(dirname "$0")/e2e_lib.bash"
player="$build/web/presenter.html"
[ -f "$player" ] || { echo "SKIP: $player fehlt (kein em++)"; exit 77; }
need gzip
bytes=$(stat -c %s "$player")
packed=$(gzip -9c "$player" | wc -c)
echo "player: $bytes bytes, $packed gzipped"
[ "$bytes" -lt 300000 ] || report "the player has $bytes bytes, not below 300,000"
[ "$packed" -lt 120000 ] ||
    report "the player has $packed bytes gzipped, not below 120,000: what did the change bring into the browser build (printf, streams, std::filesystem)?"
finish "the player is within its size"
