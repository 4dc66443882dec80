// SPDX-License-Identifier: MIT
// pagetally-report: the size report of one document, without the window.
#include <unistd.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>
// Must follow windows.h.
#include <shellapi.h>

#include <string>

#include "platform/fs/Win32Text.h"
#endif

#include <iostream>
#include <new>
#include <string_view>
#include <thread>
#include <vector>

#include "cli/DescriptorOutput.h"
#include "cli/ReportMain.h"
#include "cli/StartupRoom.h"
#include "scan/ReadingThreads.h"
#if PAGETALLY_WITH_SITE
#include "site/WorkerPool.h"
#endif

namespace {

constexpr std::string_view kOutOfMemory = "pagetally-report: out of memory\n";

// Builds that look for leaks and races free everything before the exit, as usual; the
// others leave a site run's large structures to the exit.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kLeaveToExit = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || \
    __has_feature(leak_sanitizer) || __has_feature(memory_sanitizer)
constexpr bool kLeaveToExit = false;
#else
constexpr bool kLeaveToExit = true;
#endif
#else
constexpr bool kLeaveToExit = true;
#endif

int Run(int argc, char** argv) {
#ifdef _WIN32
  // argv has the arguments in the ANSI code page, which loses every character outside it;
  // the program's names are UTF-8.
  (void)argc;
  (void)argv;
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> utf8;
  for (int i = 1; i < count; ++i) utf8.push_back(pagetally::fs::Utf8FromWide(wide[i]));
  LocalFree(wide);
  const std::vector<std::string_view> args(utf8.begin(), utf8.end());
  // The report's bytes as they are: no CR is put before each LF.
  _setmode(STDOUT_FILENO, _O_BINARY);
  _setmode(STDERR_FILENO, _O_BINARY);
#else
  const std::vector<std::string_view> args(argv + 1, argv + argc);
#endif
  // On a terminal the report's control characters are shown escaped; a file or a pipe
  // gets its bytes exactly.
  pagetally::cli::DescriptorOutput standardOutput(STDOUT_FILENO, isatty(STDOUT_FILENO) == 1);
  std::ostream out(&standardOutput);
  // A large file is searched by the cores that nothing else keeps busy, this thread aside:
  // those that the process may use where the site walk tells them, else the machine's.
#if PAGETALLY_WITH_SITE
  const unsigned cores = pagetally::site::DefaultWorkerCount();
#else
  const unsigned cores = std::thread::hardware_concurrency();
#endif
  pagetally::scan::SetSpareReadingThreads(cores > 1 ? cores - 1 : 0);
  return pagetally::cli::ReportMain(args, out, std::cerr, isatty(STDERR_FILENO) == 1, kLeaveToExit);
}

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // Large blocks (a scan's tables, a large file's finds, the encoders' windows) are mapped
  // and go back to the system when freed. Left to itself, glibc raises the threshold to
  // the largest block freed, and the workers' arenas then keep that memory for good, well
  // past what the site run's memory budget lets them hold at once.
  mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
  try {
    if (pagetally::cli::MakeStartupRoom()) return Run(argc, argv);
  } catch (const std::bad_alloc&) {
    // The memory ran out (under a limit on the address space, say) with no worker left
    // that could take the work on: no report, and a word why.
  }
  // Written as it stands: the stream may have no memory left to format with.
  const auto written = write(STDERR_FILENO, kOutOfMemory.data(), kOutOfMemory.size());
  (void)written;
  return pagetally::cli::kExitUsage;
}
