// SPDX-License-Identifier: MIT
#pragma once

#include <cstdint>

namespace pagetally::scan {

// An unsigned 128-bit integer; __extension__ keeps -Wpedantic quiet about the GCC type.
__extension__ typedef unsigned __int128 WholeNumber;

// The single-precision total of the size report. A float holds whole numbers of any
// magnitude that it can reach (up to about 3.4e38), which fits an unsigned 128-bit integer.

// The exact value of a whole, finite, non-negative float.
WholeNumber WholeFloatValue(float value);

// The nearest float to `value`, an exact tie going to the even one (infinity beyond the
// largest float).
float NearestFloat(WholeNumber value);

// `total` plus `length`, added exactly and brought to single precision by one rounding to
// nearest, ties to even. For lengths that fit 32 bits this is the same as widening the
// total to double, adding and converting back; for larger ones the double sum could
// already be rounded, and rounding twice can differ from rounding once.
float AddToTotal(float total, std::uint64_t length);

}  // namespace pagetally::scan
