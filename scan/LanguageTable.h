// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>

namespace pagetally::scan {

// The texts of one part of the interface in each language, a struct of words per
// language: every part that the program writes in words keeps one such table.
template <class Texts>
struct LanguageTable {
  Texts english;
  Texts russian;

  // The texts of `lang`, compared exactly: "English" or "Russian"; none for any other.
  constexpr const Texts* For(std::string_view lang) const {
    if (lang == "Russian") return &russian;
    if (lang == "English") return &english;
    return nullptr;
  }
  // The texts of `lang`, English for a language without texts of its own.
  constexpr const Texts& Of(std::string_view lang) const {
    const Texts* texts = For(lang);
    return texts != nullptr ? *texts : english;
  }
};

}  // namespace pagetally::scan
