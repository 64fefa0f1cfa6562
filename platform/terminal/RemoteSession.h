// Whether the terminal on fd is the terminal of an SSH login: sshd names the pseudo-terminal
// it made for the session in SSH_TTY. A melody then has nobody to play to: the speaker is
// the host's, and every viewer of a kiosk would sound through it at once.
#pragma once

bool IsSshSessionTerminal(int fd);
