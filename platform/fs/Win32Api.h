// SPDX-License-Identifier: MIT
#pragma once

// The Windows API for the Win32 file system, without the one macro of windows.h that is
// also the name of a FileSystem method.

#include <windows.h>
#undef ReplaceFile
