#!/usr/bin/env python3
# A project of one page whose text blinks and whose Enter leads to the page itself: with a
# key path of many Enters a long show without a loop (each visit stands at another place of
# the path), a frame every blink phase.
#   blinking_show.py OUT.ZOK
import sys

page = bytearray(b"ZOK\r" + bytes([3]) + b"!>1".ljust(90, b"\0") + bytes([0x17]))
cells = bytearray(b" \x17" * 2000)
for i, ch in enumerate(b"blinkt"):
    cells[(800 + i) * 2:(801 + i) * 2] = bytes([ch, 0x9E])  # row 11, yellow on blue, blinking
with open(sys.argv[1], "wb") as f:
    f.write(page + cells)
