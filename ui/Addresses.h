// SPDX-License-Identifier: MIT
#pragma once

// The addresses that the window shows, fixed when the program is built (the cache
// variables PAGETALLY_HOME_URL, PAGETALLY_ENGLISH_URL and PAGETALLY_CONTACT, written into
// the generated ui/AddressValues.h).

namespace pagetally::ui {

const char* HomeUrl();
const char* EnglishUrl();
const char* ContactAddress();

}  // namespace pagetally::ui
