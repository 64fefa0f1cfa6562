#!/usr/bin/env python3
"""Asks the terminal on stdin for its colours 1, 4 and 12 and appends the raw answer as one
line to the file named; an empty line when it does not answer within 2 s."""
import os
import select
import sys
import termios
import time
import tty

fd = sys.stdin.fileno()
saved = termios.tcgetattr(fd)
tty.setraw(fd)
try:
    os.write(1, b"".join(b"\x1b]4;%d;?\x1b\\" % i for i in (1, 4, 12)) + b"\x1b[c")
    answer = b""
    until = time.time() + 2
    # The device attributes come last, as every terminal answers them.
    while time.time() < until and not (b"\x1b[?" in answer and answer.endswith(b"c")):
        ready, _, _ = select.select([fd], [], [], 0.1)
        if ready:
            answer += os.read(fd, 1000)
finally:
    termios.tcsetattr(fd, termios.TCSADRAIN, saved)
with open(sys.argv[1], "a") as f:
    f.write(answer.split(b"\x1b[?")[0].decode("ascii", "replace").replace("\x1b", "^[") + "\n")
