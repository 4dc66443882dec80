// SPDX-License-Identifier: MIT
#include "platform/locale/UserLanguage.h"

#include <cstdlib>

namespace pagetally::locale {

std::string LanguageForLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  for (const char* value : {lcAll, lcMessages, lang}) {
    // An empty variable counts as unset and leaves the choice to the next one.
    if (value == nullptr || *value == '\0') continue;
    const std::string_view name(value);
    // Only the first two letters count: "ru_RU.UTF-8" gives Russian. The first value that is set
    // settles it, so "C" in LC_ALL gives English whatever LANG says.
    return name.substr(0, 2) == "ru" ? "Russian" : "English";
  }
  return "English";
}

std::string UserLanguage() {
  return LanguageForLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

}  // namespace pagetally::locale
