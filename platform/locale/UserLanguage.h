// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace pagetally::locale {

// "Russian" when the user's locale is Russian, "English" otherwise. The arguments are the
// values of LC_ALL, LC_MESSAGES and LANG (null when unset); the first one set and not
// empty decides, as the C library does.
std::string LanguageForLocale(const char* lcAll, const char* lcMessages, const char* lang);

// The same, read from this process's environment.
std::string UserLanguage();

}  // namespace pagetally::locale
