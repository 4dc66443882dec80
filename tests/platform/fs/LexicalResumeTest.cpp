// SPDX-License-Identifier: MIT
#include "platform/fs/LexicalResume.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/fs/DrivePath.h"

namespace pagetally::fs {
namespace {

std::string Repeat(std::string_view piece, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += piece;
  return text;
}

// What AppendLexically makes of `text` on a base of `base` components, as the resolver
// reports it: the base components left, then the text's.
std::vector<std::string> Expected(std::string_view text, std::size_t base) {
  std::vector<std::string> components;
  for (std::size_t i = 0; i < base; ++i) components.push_back("base" + std::to_string(i));
  AppendLexically(components, text);
  return components;
}

std::vector<std::string> Resolved(LexicalResume& resume, std::string_view text, std::size_t base) {
  std::vector<std::string_view> kept;
  const std::size_t below = resume.Resolve(text, kept);
  std::vector<std::string> components;
  for (std::size_t i = 0; i + below < base; ++i) components.push_back("base" + std::to_string(i));
  components.insert(components.end(), kept.begin(), kept.end());
  return components;
}

TEST(LexicalResumeTest, EveryTextResolvesAsWalkedWholeWhateverCameBefore) {
  // Texts in the order a scan asks them: each shares a prefix with some earlier one, cut
  // inside a component, on a separator, inside a run of separators or nowhere, with ".."
  // before and after the cut that go below the text's own components.
  const std::string climb = Repeat("sub\\..\\", 60);
  const std::string up = Repeat("..\\", 70);
  const std::string deep = Repeat("a/bb/", 50);
  const std::vector<std::string> texts = {
      climb + "climb.htm",
      climb + "sub\\..\\climb.htm",             // the next entry of the climb
      climb + "sub\\..\\clim",                  // cut inside the last component
      climb + "sub\\..\\climb.htm\\..\\..\\x",  // longer, climbing back out
      climb.substr(0, 200) + "x\\" + climb,     // differs in the middle
      "\\site\\" + climb + "sub\\",             // another text, another slot
      up + "top.gif",                           // below any base
      up + "a\\b\\..\\c",                       // the same, then down again
      up.substr(0, 100) + ".\\" + up + "top",   // "." where ".." was
      deep + "c",
      deep + "//" + deep + "c",                 // a run of separators after the cut
      deep.substr(0, deep.size() - 1) + "x/c",  // the cut one byte before a separator
      climb + "climb.htm",                      // the first again, long evicted
      "\\site\\" + climb + "sub\\..\\sub\\",    // the other text's next step
      std::string(300, '.'),                    // one component of dots only
      std::string(300, '\\'),
      up + "top.gif",
  };
  LexicalResume resume;
  for (const std::size_t base : {std::size_t{0}, std::size_t{3}, std::size_t{200}}) {
    for (const std::string& text : texts) {
      EXPECT_EQ(Resolved(resume, text, base), Expected(text, base))
          << "base " << base << ": " << text;
    }
  }
}

TEST(LexicalResumeTest, TheKeptComponentsViewTheTextAsked) {
  // The views must not point into a remembered copy, whose buffer the next text reuses.
  LexicalResume resume;
  std::vector<std::string_view> kept;
  const std::string first = Repeat("d/", 200) + "name";
  resume.Resolve(first, kept);
  const std::string second = Repeat("d/", 200) + "other";
  resume.Resolve(second, kept);
  ASSERT_EQ(kept.size(), 201u);
  for (const std::string_view part : kept) {
    EXPECT_GE(part.data(), second.data());
    EXPECT_LE(part.data() + part.size(), second.data() + second.size());
  }
  EXPECT_EQ(kept.back(), "other");
}

}  // namespace
}  // namespace pagetally::fs
