#include "platform/fs/SettledIdentity.h"

#include <time.h>

namespace pagetally::fs {
namespace {

// Well past the coarsest tick of the host's file times (10 ms).
constexpr std::int64_t kSettledAfterNanoseconds = 50'000'000;

}  // namespace

bool IsSettled(const FileIdentity& identity) {
  struct timespec now;
  if (clock_gettime(CLOCK_REALTIME, &now) != 0) return false;
  const std::int64_t age =
      (static_cast<std::int64_t>(now.tv_sec) - identity.changeSeconds) * 1'000'000'000 +
      (static_cast<std::int64_t>(now.tv_nsec) - identity.changeNanoseconds);
  return age > kSettledAfterNanoseconds;
}

}  // namespace pagetally::fs
