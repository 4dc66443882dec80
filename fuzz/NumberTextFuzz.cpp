// SPDX-License-Identifier: MIT
// The number texts and the single-precision total against computations of their own: the
// integer texts against printf, the total's text against printf's exact decimal rounding
// of the binary value (which rounds an exact half to even, checked once at start), and the
// total's rounding against exact 128-bit arithmetic on the float's bits.
//
// Input: 4 bytes of float bits, 8 bytes of a file length, 8 bytes of a signed count, 16
// bytes of a wide whole number; missing bytes are zero.

#include <cfloat>
#include <cinttypes>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "scan/NumberText.h"
#include "scan/SingleTotal.h"

namespace {

using namespace pagetally;
using scan::WholeNumber;

[[noreturn]] void Fail(const char* what, double value) {
  std::fprintf(stderr, "number text: %s (%.17g)\n", what, value);
  std::abort();
}

std::uint32_t Bits(float value) {
  std::uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// The exact value of a whole, finite, non-negative float, from its bits.
WholeNumber ExactValue(float value) {
  const std::uint32_t bits = Bits(value);
  const int exponent = static_cast<int>((bits >> 23) & 0xff);
  if (exponent == 0) return 0;  // zero; a subnormal is never whole
  const WholeNumber mantissa = (bits & 0x7fffff) | 0x800000;
  const int shift = exponent - 150;
  return shift >= 0 ? mantissa << shift : mantissa >> -shift;
}

// The smallest sum that rounds to infinity: halfway between the largest float and 2^128.
const WholeNumber kOverflow = ExactValue(FLT_MAX) + (WholeNumber{1} << 103);

WholeNumber Distance(WholeNumber a, WholeNumber b) {
  return a > b ? a - b : b - a;
}

// Whether `rounded` is `exact` brought to single precision: the nearest float, an exact
// half going to the one with an even last mantissa bit, infinity from kOverflow on.
void CheckRounding(WholeNumber exact, float rounded, const char* what) {
  const double shown = static_cast<double>(exact);
  if (exact >= kOverflow) {
    if (!std::isinf(rounded)) Fail(what, shown);
    return;
  }
  if (!std::isfinite(rounded) || rounded < 0.0f) Fail(what, shown);
  const WholeNumber value = ExactValue(rounded);
  if (exact <= (WholeNumber{1} << 24)) {  // every whole number up to here is a float
    if (value != exact) Fail(what, shown);
    return;
  }
  const WholeNumber distance = Distance(exact, value);
  const bool even = (Bits(rounded) & 1) == 0;
  const float below = std::nextafter(rounded, 0.0f);
  const float above = std::nextafter(rounded, INFINITY);
  const WholeNumber toBelow = Distance(exact, ExactValue(below));
  if (distance > toBelow || (distance == toBelow && !even)) Fail(what, shown);
  if (std::isinf(above)) {
    if (exact > value && exact - value >= (WholeNumber{1} << 103)) Fail(what, shown);
  } else {
    const WholeNumber toAbove = Distance(exact, ExactValue(above));
    if (distance > toAbove || (distance == toAbove && !even)) Fail(what, shown);
  }
}

// The total's text by printf: plain digits below 10,000,000, otherwise 7 significant
// digits, trailing zeros and a bare "." dropped, the exponent as printf writes it ("+07").
std::string TotalTextByPrintf(float total) {
  const std::string sign = std::signbit(total) && total != 0.0f ? "-" : " ";
  const double magnitude = std::fabs(static_cast<double>(total));
  char buffer[64];
  if (magnitude < 1e7) {
    std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
    return sign + buffer;
  }
  std::snprintf(buffer, sizeof buffer, "%.6E", magnitude);
  std::string text(buffer);
  const std::size_t e = text.find('E');
  std::string mantissa = text.substr(0, e);
  while (mantissa.back() == '0') mantissa.pop_back();
  if (mantissa.back() == '.') mantissa.pop_back();
  return sign + mantissa + text.substr(e);
}

void CheckTotalText(float total) {
  if (scan::TotalText(total) != TotalTextByPrintf(total)) {
    std::fprintf(stderr, "TotalText gives [%s], printf [%s]\n", scan::TotalText(total).c_str(),
                 TotalTextByPrintf(total).c_str());
    Fail("total text", static_cast<double>(total));
  }
}

template <class T>
T Take(const std::uint8_t*& data, std::size_t& size) {
  unsigned char bytes[sizeof(T)] = {};
  const std::size_t n = size < sizeof(T) ? size : sizeof(T);
  std::memcpy(bytes, data, n);
  data += n;
  size -= n;
  T value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // The yardstick itself: printf must round an exact half to even, on the binary value.
  if (TotalTextByPrintf(12345665.0f) != " 1.234566E+07" ||
      TotalTextByPrintf(12345675.0f) != " 1.234568E+07" ||
      TotalTextByPrintf(20000000.0f) != " 2E+07" || TotalTextByPrintf(9999999.0f) != " 9999999") {
    std::fprintf(stderr, "printf does not round as the yardstick needs\n");
    std::abort();
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto floatBits = Take<std::uint32_t>(data, size);
  const auto length = Take<std::uint64_t>(data, size);
  const auto count = Take<std::int64_t>(data, size);
  const auto wideLow = Take<std::uint64_t>(data, size);
  const auto wideHigh = Take<std::uint64_t>(data, size);

  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%" PRId64, count);
  if (scan::IntegerText(count) != (count < 0 ? "" : " ") + std::string(buffer)) {
    Fail("signed integer text", static_cast<double>(count));
  }
  std::snprintf(buffer, sizeof buffer, "%" PRIu64, length);
  if (scan::IntegerText(length) != " " + std::string(buffer)) {
    Fail("unsigned integer text", static_cast<double>(length));
  }

  float raw;
  std::memcpy(&raw, &floatBits, sizeof raw);
  if (std::isfinite(raw)) {
    const float whole = std::trunc(raw);
    CheckTotalText(whole);
    const float total = std::fabs(whole);
    if (scan::WholeFloatValue(total) != ExactValue(total)) {
      Fail("whole float value", static_cast<double>(total));
    }
    const float sum = scan::AddToTotal(total, length);
    CheckRounding(ExactValue(total) + length, sum, "total plus length");
    // For the 32-bit lengths of the old file interface: the same as widening to double,
    // adding there (exactly, for totals this far below 2^53) and converting back.
    if (length < (std::uint64_t{1} << 32) && total < 0x1p52f &&
        sum != static_cast<float>(static_cast<double>(total) + static_cast<double>(length))) {
      Fail("total plus length differs from the double sum", static_cast<double>(total));
    }
    if (std::isfinite(sum)) CheckTotalText(sum);
  }

  const WholeNumber wide = (WholeNumber{wideHigh} << 64) | wideLow;
  CheckRounding(wide, scan::NearestFloat(wide), "nearest float");
  return 0;
}
