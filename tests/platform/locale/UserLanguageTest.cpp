// SPDX-License-Identifier: MIT
#include "platform/locale/UserLanguage.h"

#include <gtest/gtest.h>

namespace pagetally::locale {
namespace {

// A null pointer stands for a variable that is not set, which the rows keep apart from one set to
// an empty string.
struct LocaleCase {
  const char* lcAll;
  const char* lcMessages;
  const char* lang;
  const char* expected;
};

// Null and empty values are passed over alike, but "C" counts as set: with LC_ALL at "C" the
// answer is English although LANG says ru_RU.
TEST(UserLanguage, FirstSetVariableDecides) {
  const LocaleCase cases[] = {
      {nullptr, nullptr, nullptr, "English"},
      {nullptr, nullptr, "ru_RU.UTF-8", "Russian"},
      {nullptr, nullptr, "en_GB.UTF-8", "English"},
      {"", "", "ru_UA.UTF-8", "Russian"},
      {"C", nullptr, "ru_RU.UTF-8", "English"},
      {nullptr, "ru_RU.UTF-8", "en_US.UTF-8", "Russian"},
      {"en_US.UTF-8", "ru_RU.UTF-8", "ru_RU.UTF-8", "English"},
  };
  for (const auto& c : cases) {
    // Null is printed as "-" because streaming a null char pointer is undefined.
    EXPECT_EQ(LanguageForLocale(c.lcAll, c.lcMessages, c.lang), c.expected)
        << (c.lcAll ? c.lcAll : "-") << " " << (c.lcMessages ? c.lcMessages : "-") << " "
        << (c.lang ? c.lang : "-");
  }
}

}  // namespace
}  // namespace pagetally::locale
