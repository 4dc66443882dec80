// SPDX-License-Identifier: MIT
#pragma once

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace pagetally::site {

// Hands the pages of freed blocks back to the system. Each worker thread allocates from an
// arena of its own, which keeps what was freed inside it: after a scan that held tens of
// MiB in blocks below the mapping threshold (long entries of 64 KiB), every worker would
// otherwise keep its largest such scan resident for the rest of the run. Walks every
// arena, so it is for after such scans only.
inline void ReturnFreedMemory() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

}  // namespace pagetally::site
