// SPDX-License-Identifier: MIT
#include "report/HtmlPictureTexts.h"

#include "report/HtmlText.h"

namespace pagetally::report {

// Puts sizes, resource types and gathered tiles into the words that the totals, treemaps and
// legends of the HTML pages show, with the wording taken from the HtmlWords passed in and no state
// kept between calls.
std::string Bytes(std::uint64_t n, const HtmlWords& words) {
  return GroupedDigits(n) + std::string(words.bytes);
}

// The enum's value is the index, so words.types must hold its names in the order of ResourceType.
std::string_view TypeName(ResourceType type, const HtmlWords& words) {
  return words.types[static_cast<std::size_t>(type)];
}

KindNames TypeLegend(const HtmlWords& words) {
  KindNames names;
  for (const ResourceType type : kResourceTypes) {
    names.emplace_back(ResourceTypeKey(type), TypeName(type, words));
  }
  return names;
}

namespace {

// "N small files", or with `pages` "N small pages".
std::string GatheredText(std::size_t count, const HtmlWords& words, bool pages) {
  return std::string(pages ? words.smallPagesBefore : words.smallBefore) + std::to_string(count) +
         std::string(pages ? words.smallPagesAfter : words.smallAfter);
}

}  // namespace

std::string_view GatheredName(const HtmlWords& words, bool pages) {
  const std::string_view after = pages ? words.smallPagesAfter : words.smallAfter;
  const std::string_view before = pages ? words.smallPagesBefore : words.smallBefore;
  // The legend names the tile without its count, so one side of the phrase must do: the words
  // after the number, or those before it when nothing follows. The loop then trims what joined
  // them to the number: " small files" gives "small files", and "Small files: " gives "Small
  // files".
  std::string_view name = after.empty() ? before : after;
  while (!name.empty() && (name.front() == ' ' || name.back() == ' ' || name.back() == ':')) {
    name = name.front() == ' ' ? name.substr(1) : name.substr(0, name.size() - 1);
  }
  return name;
}

TileLook GatheredLook(std::size_t count, std::uint64_t weight, const HtmlWords& words, bool pages) {
  // The count goes into data-files for pages too; the exact weight is in data-bytes without digit
  // grouping.
  return {.kind = "gathered",
          .label = GatheredText(count, words, pages),
          .size = Bytes(weight, words),
          .title = GatheredText(count, words, pages) + "\n" + Bytes(weight, words),
          .data = "data-bytes=\"" + std::to_string(weight) + "\" data-files=\"" +
                  std::to_string(count) + "\""};
}

}  // namespace pagetally::report
