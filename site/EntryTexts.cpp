// SPDX-License-Identifier: MIT
#include "site/EntryTexts.h"

namespace pagetally::site {

EntryText EntryTexts::Hold(std::string_view text) {
  if (text.size() < kSharedFrom) return EntryText(std::string(text));
  const std::lock_guard<std::mutex> hold(lock_);
  if (const auto known = texts_.find(text); known != texts_.end()) {
    return EntryText(known->second);
  }
  auto shared = std::make_shared<const std::string>(text);
  // The key views the shared string's own buffer, not the caller's `text`, which may be gone
  // later; the entry's pointer keeps that buffer alive and in place.
  texts_.emplace(std::string_view(*shared), shared);
  bytes_ += shared->size();
  // A refused reservation doesn't drop the text: it stays shared and counts in `bytes_` alone.
  if (memory_ != nullptr && memory_->TryKeep(shared->size())) kept_ += shared->size();
  return EntryText(std::move(shared));
}

std::size_t EntryTexts::bytes() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return bytes_;
}

std::size_t EntryTexts::keptBytes() const {
  const std::lock_guard<std::mutex> hold(lock_);
  return kept_;
}

}  // namespace pagetally::site
