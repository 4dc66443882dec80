// SPDX-License-Identifier: MIT
#include "platform/fs/TemporaryFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <memory>

namespace pagetally::fs {
namespace {

// Shared by the function that makes the names and the one that parses them, so the two cannot
// drift apart.
std::string TemporaryPrefix(std::string_view name) {
  return "." + std::string(name) + ".tmp";
}

// Reads a run of digits at the start of `text` into `value` and drops it from `text`.
template <class Number>
bool TakeNumber(std::string_view& text, Number& value) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars reports an empty text or a number too large for the type as an error, which also
  // keeps the sign checks from reading an empty view. It accepts a minus for signed types, hence
  // the check. On failure the text is left as it was.
  if (error != std::errc() || end == text.data() || *text.data() == '+' || *text.data() == '-') {
    return false;
  }
  text.remove_prefix(static_cast<std::size_t>(end - text.data()));
  return true;
}

// Signal 0 delivers nothing and only checks that the process exists. A refusal with EPERM means it
// does, so only ESRCH counts as ended. A process number since reused looks alive, and its file
// stays.
bool ProcessHasEnded(pid_t process) {
  return kill(process, 0) != 0 && errno == ESRCH;
}

}  // namespace

// Name "a.txt", process 812, counter 3 and random 77 give ".a.txt.tmp812-3-77".
std::string TemporaryNameFor(std::string_view name, pid_t process, unsigned counter,
                             unsigned random) {
  return TemporaryPrefix(name) + std::to_string(process) + "-" + std::to_string(counter) + "-" +
         std::to_string(random);
}

// Takes apart what TemporaryNameFor builds: ".a.txt.tmp812-3-77" asked with "a.txt" gives 812.
// Zero means the entry is no such temporary, which is why a parsed process number must be
// positive.
pid_t TemporaryWriter(std::string_view name, std::string_view entry) {
  const std::string prefix = TemporaryPrefix(name);
  if (entry.substr(0, prefix.size()) != prefix) return 0;
  entry.remove_prefix(prefix.size());
  pid_t process = 0;
  unsigned counter = 0;
  unsigned random = 0;
  if (!TakeNumber(entry, process) || process <= 0) return 0;
  if (entry.empty() || entry.front() != '-') return 0;
  entry.remove_prefix(1);
  if (!TakeNumber(entry, counter) || entry.empty() || entry.front() != '-') return 0;
  entry.remove_prefix(1);
  // Text left after the last number, as in "77.bak", makes it some other file.
  if (!TakeNumber(entry, random) || !entry.empty()) return 0;
  return process;
}

void RemoveAbandonedTemporaries(const std::string& hostDirectory, std::string_view name) {
  const int dirFd = open(hostDirectory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dirFd < 0) return;
  const std::unique_ptr<DIR, int (*)(DIR*)> dir(fdopendir(dirFd), closedir);
  if (!dir) {
    // fdopendir takes over the descriptor only when it succeeds; from then on closedir closes it.
    close(dirFd);
    return;
  }
  const pid_t self = getpid();
  while (const dirent* entry = readdir(dir.get())) {
    const pid_t writer = TemporaryWriter(name, entry->d_name);
    if (writer == 0 || writer == self || !ProcessHasEnded(writer)) continue;
    struct stat info;
    // Looks at the entry itself, so a symbolic link fails the regular-file test instead of passing
    // for its target. An entry that has vanished meanwhile is just skipped.
    if (fstatat(dirFd, entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (!S_ISREG(info.st_mode) || info.st_uid != geteuid()) continue;
    // Best effort: a temporary that stays is litter, not a failure of this replacement.
    (void)unlinkat(dirFd, entry->d_name, 0);
  }
}

}  // namespace pagetally::fs
