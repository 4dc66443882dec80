// SPDX-License-Identifier: MIT
#pragma once

namespace pagetally::cli {

// Under a limit on the address space (`prlimit --as`), what the command needs before it can
// say anything may be missing: a stack that cannot grow is a crash, and an exception thrown
// with no memory left for it ends the process unexplained. This makes that room first: the
// main thread's stack grown now to the depth that a run uses, and a block of memory known
// to be free. False when the room is not there, and the command can only say so.
bool MakeStartupRoom();

}  // namespace pagetally::cli
