// SPDX-License-Identifier: MIT
#include "scan/NumberText.h"

#include <cmath>
#include <string_view>

#include "scan/SingleTotal.h"

namespace pagetally::scan {
namespace {

using Wide = WholeNumber;

// Peels digits off from the lowest up, so they are turned round at the end; zero would never enter
// the loop and needs its own answer.
std::string Digits(Wide value) {
  if (value == 0) return "0";
  std::string reversed;
  while (value != 0) {
    reversed.push_back(static_cast<char>('0' + static_cast<int>(value % 10)));
    value /= 10;
  }
  return std::string(reversed.rbegin(), reversed.rend());
}

Wide PowerOfTen(int exponent) {
  Wide result = 1;
  for (int i = 0; i < exponent; ++i) result *= 10;
  return result;
}

constexpr int kSignificantDigits = 7;

// `magnitude` >= 10,000,000: the exponent form with 7 significant digits.
std::string ExponentForm(Wide magnitude) {
  int exponent = static_cast<int>(Digits(magnitude).size()) - 1;
  // The weight of the last digit kept: 12,345,678 has exponent 7, so unit is 10, kept 1234567 and
  // dropped 8, which rounds up to 1.234568E+07.
  const Wide unit = PowerOfTen(exponent + 1 - kSignificantDigits);
  Wide kept = magnitude / unit;
  const Wide dropped = magnitude % unit;
  const Wide half = unit / 2;  // unit is at least 10, so half is exact
  // An exact half goes to the even digit: 12,345,665 keeps 1234566, while 12,345,675 moves from
  // 1234567 to 1234568.
  if (dropped > half || (dropped == half && kept % 2 == 1)) ++kept;
  // 99,999,996 rounds to eight digits here; dividing by ten and raising the exponent to 8 gives
  // 1E+08.
  if (kept == PowerOfTen(kSignificantDigits)) {  // 9999999.5 and up became 10000000
    kept /= 10;
    ++exponent;
  }
  std::string mantissa = Digits(kept);
  while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
  std::string text(1, mantissa[0]);
  if (mantissa.size() > 1) {
    text += '.';
    text.append(mantissa, 1);
  }
  text += "E+";
  if (exponent < 10) text += '0';
  text += Digits(static_cast<Wide>(exponent));
  return text;
}

}  // namespace

std::string IntegerText(std::int64_t value) {
  if (value >= 0) return IntegerText(static_cast<std::uint64_t>(value));
  // Negate in unsigned arithmetic so that the smallest value has a magnitude too.
  return "-" + Digits(static_cast<Wide>(-static_cast<std::uint64_t>(value)));
}

std::string IntegerText(std::uint64_t value) {
  return " " + Digits(value);
}

std::string TotalText(float total) {
  // Negative zero has its sign bit set, so the comparison with zero is what gives it the blank.
  const bool negative = std::signbit(total) && total != 0.0f;
  const Wide magnitude = WholeFloatValue(std::fabs(total));
  const std::string sign = negative ? "-" : " ";
  // Keeps ExponentForm to eight digits or more; with fewer its unit would be 1 and half would be
  // 0.
  if (magnitude < 10'000'000) return sign + Digits(magnitude);
  return sign + ExponentForm(magnitude);
}

}  // namespace pagetally::scan
