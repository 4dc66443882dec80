// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>
#include <string>

namespace pagetally::scan {

// Number texts of the report lines. Every number has a sign position in front of it: a
// blank for zero and positive values, "-" for negative ones. No group separators, and "."
// as the decimal separator whatever the user's regional settings.

// A count or a file length: the sign position, then the decimal digits.
std::string IntegerText(std::int64_t value);
std::string IntegerText(std::uint64_t value);
// Counts are plain ints; without this overload they would match both of the above.
inline std::string IntegerText(int value) {
  return IntegerText(static_cast<std::int64_t>(value));
}

// The single-precision total. `total` must be a whole number, which every value that
// AddToTotal produces is. Below 10,000,000 it is written as plain digits; from 10,000,000
// on as the value brought to 7 significant digits (an exact half rounded to the even
// digit) in the form d.ddddddE+NN, trailing zeros dropped, "." dropped when no digit
// remains: 1.234568E+07, 2E+07.
std::string TotalText(float total);

}  // namespace pagetally::scan
