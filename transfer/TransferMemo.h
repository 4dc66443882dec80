// SPDX-License-Identifier: MIT
#pragma once

#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>

#include "platform/fs/FileSystem.h"
#include "transfer/TransferSizes.h"

namespace pagetally::transfer {

// The transfer sizes of every file measured in one run, by the file's identity, so that
// a file is compressed once however many entries, spellings, pages or workers reach it.
// A thread that asks for a file while another measures it waits for that measurement
// instead of making its own. Safe to share between threads.
class TransferMemo {
 public:
  using Measure = std::function<std::optional<TransferSizes>()>;

  // The sizes of the file with `identity` in `encodings`: `measure`'s answer, made by the
  // first thread that asks (a failed measurement, none, is kept as well).
  std::optional<TransferSizes> SizesOf(const fs::FileIdentity& identity, Encodings encodings,
                                       const Measure& measure);

  // How many measurements were made, for the tests.
  std::size_t measured() const;

 private:
  struct Key {
    fs::FileIdentity identity;
    bool gzip;
    bool br;
    auto Tie() const {
      return std::tie(identity.device, identity.inode, identity.size, identity.changeSeconds,
                      identity.changeNanoseconds, gzip, br);
    }
    bool operator<(const Key& other) const { return Tie() < other.Tie(); }
  };
  struct Slot {
    bool done = false;
    std::optional<TransferSizes> sizes;
  };

  mutable std::mutex lock_;
  std::condition_variable finished_;
  std::map<Key, std::shared_ptr<Slot>> slots_;
  std::size_t measured_ = 0;
};

}  // namespace pagetally::transfer
