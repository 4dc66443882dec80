#pragma once

// Letter case as the file system ignores it. Names are UTF-8 bytes on disk; two names
// match without regard to case when their Unicode case foldings are equal. A name that
// is not valid UTF-8 has no folding and is compared byte for byte.

#include <string>
#include <string_view>
#include <vector>

namespace pagetally::fs {

// The full Unicode case folding of `name`, or `name` unchanged when it is not valid UTF-8.
std::string FoldName(std::string_view name);

// Whether `a` and `b` are the same name without regard to case.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// The listing order: by folded name, then by bytes so that the order is total.
bool NameLessIgnoringCase(std::string_view a, std::string_view b);

// Sorts `names` in the listing order, folding each name once.
void SortIgnoringCase(std::vector<std::string>& names);

// Whether `text` is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace pagetally::fs
