// The backend of the browser: the raster drawn into the canvas "screen" of the page, keys
// from the page's keyboard events and its hidden text field, the speaker through WebAudio,
// the timer ticks run from its own clock whenever it polls or sleeps (a page has no
// threads), and programs of page commands that are built into the page.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/Backend.h"

std::unique_ptr<Backend> MakeWebBackend();

// A program that a page command can start by a file of this name (the folder does not
// matter): it runs inside the page on the program's own screen.
void SetBuiltInProgram(const std::string& fileName, std::function<void()> run);
