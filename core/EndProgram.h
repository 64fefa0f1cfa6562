// The one orderly end of presenter: the closing questions, then a blank white-on-black
// screen and exit code 0. Nothing is saved here.
#pragma once

// Returns when the user declines a question; otherwise it does not return.
void EndProgram();
