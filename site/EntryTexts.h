// SPDX-License-Identifier: MIT
#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <unordered_map>

#include "scan/MemoryBudget.h"

namespace pagetally::site {

// An entry's text as a page record holds it: shared, never changed, so that the pages that
// show the same long text (names of one file, a page included by many) hold it once.
class EntryText {
 public:
  EntryText() = default;
  explicit EntryText(std::string text)
      : text_(std::make_shared<const std::string>(std::move(text))) {}
  explicit EntryText(std::shared_ptr<const std::string> shared) : text_(std::move(shared)) {}

  const std::string& str() const { return text_ ? *text_ : Empty(); }
  operator const std::string&() const { return str(); }  // NOLINT: reads as the text itself
  bool operator==(std::string_view other) const { return str() == other; }
  // Whether `other` holds these very bytes, not only the same text.
  bool SharesWith(const EntryText& other) const { return text_ && text_ == other.text_; }

 private:
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }
  std::shared_ptr<const std::string> text_;
};

// The long entry texts of a site run, each held once by its content. What they hold is
// kept in the run's memory budget for as long as the run, as far as its kept half goes:
// the report needs every text whole at the end.
class EntryTexts {
 public:
  // Texts up to this length are held by each record on its own: a shared table would cost
  // more than they do.
  static constexpr std::size_t kSharedFrom = 256;

  explicit EntryTexts(scan::MemoryBudget* memory = nullptr) : memory_(memory) {}
  EntryTexts(const EntryTexts&) = delete;
  EntryTexts& operator=(const EntryTexts&) = delete;

  EntryText Hold(std::string_view text);
  // Bytes of the distinct long texts held, and of those kept in the budget.
  std::size_t bytes() const;
  std::size_t keptBytes() const;

 private:
  scan::MemoryBudget* memory_;
  mutable std::mutex lock_;
  // By content; each view points into the text that it keys.
  std::unordered_map<std::string_view, std::shared_ptr<const std::string>> texts_;
  std::size_t bytes_ = 0;
  std::size_t kept_ = 0;
};

}  // namespace pagetally::site
