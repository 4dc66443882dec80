// SPDX-License-Identifier: MIT
#include "scan/SingleTotal.h"

#include <cmath>

namespace pagetally::scan {
namespace {

using Wide = WholeNumber;

constexpr int kMantissaBits = 24;  // including the implicit leading bit

int BitLength(Wide value) {
  int bits = 0;
  while (value != 0) {
    ++bits;
    value >>= 1;
  }
  return bits;
}

}  // namespace

Wide WholeFloatValue(float value) {
  // Written as a negation so that NaN, for which each comparison is false, gives 0 as well.
  if (!(value > 0.0f)) return 0;
  int exponent = 0;
  const float fraction = std::frexp(value, &exponent);  // value = fraction * 2^exponent
  // The fraction lies in [0.5, 1), so scaling it by 2^24 gives a whole number and the cast loses
  // nothing. For 3.0 it is 0.75 with exponent 2: mantissa 12582912, shift -22, result 3.
  const auto mantissa = static_cast<Wide>(std::ldexp(fraction, kMantissaBits));
  const int shift = exponent - kMantissaBits;
  return shift >= 0 ? mantissa << shift : mantissa >> -shift;
}

float NearestFloat(Wide value) {
  const int bits = BitLength(value);
  if (bits <= kMantissaBits) return static_cast<float>(static_cast<std::uint32_t>(value));
  // At least 1 here, so the shift by one less below is valid.
  int shift = bits - kMantissaBits;
  Wide kept = value >> shift;
  const Wide dropped = value & ((Wide{1} << shift) - 1);
  const Wide half = Wide{1} << (shift - 1);
  // 16777219 gives kept 8388609 and dropped 1, a tie on an odd number, and goes up to 16777220;
  // 16777217 has an even kept and goes down to 16777216.
  if (dropped > half || (dropped == half && (kept & 1) != 0)) {
    ++kept;
    if (kept == (Wide{1} << kMantissaBits)) {
      kept >>= 1;
      ++shift;
    }
  }
  return std::ldexp(static_cast<float>(static_cast<std::uint32_t>(kept)), shift);
}

float AddToTotal(float total, std::uint64_t length) {
  // Up to 2^24 every whole number is a float: such a sum, a page's total mostly, is exact.
  constexpr std::uint64_t kExact = std::uint64_t{1} << kMantissaBits;
  // Bounding both operands before the addition keeps the 64-bit sum from wrapping.
  if (total >= 0.0f && total < static_cast<float>(kExact) && length <= kExact) {
    const std::uint64_t sum = static_cast<std::uint64_t>(total) + length;
    if (sum <= kExact) return static_cast<float>(sum);
  }
  return NearestFloat(WholeFloatValue(total) + length);
}

}  // namespace pagetally::scan
