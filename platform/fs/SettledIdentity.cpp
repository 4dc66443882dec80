// SPDX-License-Identifier: MIT
#include "platform/fs/SettledIdentity.h"

#include <chrono>

namespace pagetally::fs {
namespace {

// Well past the coarsest tick of the host's file times (10 ms).
constexpr std::int64_t kSettledAfterNanoseconds = 50'000'000;

}  // namespace

bool IsSettled(const FileIdentity& identity) {
  // File times count from 1970 here; a host whose times count from elsewhere, or a change
  // dated in the future, has nothing settled, which is never wrong, only slower.
  const std::int64_t now = std::chrono::duration_cast<std::chrono::nanoseconds>(
                               std::chrono::system_clock::now().time_since_epoch())
                               .count();
  const std::int64_t seconds = now / 1'000'000'000 - identity.changeSeconds;
  if (seconds < 0) return false;
  if (seconds > 1) return true;
  const std::int64_t age =
      seconds * 1'000'000'000 + now % 1'000'000'000 - identity.changeNanoseconds;
  return age > kSettledAfterNanoseconds;
}

}  // namespace pagetally::fs
