// The DOS services on Linux, one interface over their files in platform/dos/: parameters
// and running programs, the program's end, free memory and disk space, record and text
// files with the last I/O result, names and directories, directory search, the timer
// vector, time of day and random numbers. Every name the programs pass or get is CP437;
// the conversion to the file system's UTF-8 happens in there.
#pragma once

#include "platform/Timer.h"
#include "platform/dos/Clock.h"
#include "platform/dos/DirectorySearch.h"
#include "platform/dos/Files.h"
#include "platform/dos/Halt.h"
#include "platform/dos/IoResult.h"
#include "platform/dos/Memory.h"
#include "platform/dos/Names.h"
#include "platform/dos/Programs.h"
