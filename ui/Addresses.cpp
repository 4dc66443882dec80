// SPDX-License-Identifier: MIT
#include "ui/Addresses.h"

#include "ui/AddressValues.h"

namespace pagetally::ui {

// Keeps the generated address macros behind plain functions, so that callers need not include
// ui/AddressValues.h.
const char* HomeUrl() {
  return PAGETALLY_HOME_URL;
}
const char* EnglishUrl() {
  return PAGETALLY_ENGLISH_URL;
}
const char* ContactAddress() {
  return PAGETALLY_CONTACT;
}

}  // namespace pagetally::ui
