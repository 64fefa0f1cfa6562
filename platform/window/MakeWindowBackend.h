// The window backend as the choice of backends sees it: no SDL in this header.
#pragma once

#include <memory>
#include <string>

#include "platform/Backend.h"

// nullptr when no window can be opened here; whyNot gets the display's own reason when a
// window was tried and could not be opened (empty when there was no display at all).
std::unique_ptr<Backend> MakeWindowBackend(std::string* whyNot = nullptr);
