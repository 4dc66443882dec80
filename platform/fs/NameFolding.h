// SPDX-License-Identifier: MIT
#pragma once

// Letter case as the file system ignores it. Names are UTF-8 bytes on disk, and two names
// are the same name when they agree character by character after each character's simple
// upper-case mapping, as a Windows volume compares them: "STRASSE" is not "straße", the
// ligature "ﬁ" is not "fi", the Kelvin sign is not "k". As in the volume's table, only
// mappings that lead back to the letter count (the dotless i is not "I", the final sigma
// is not "Σ"), letters beyond the BMP keep their case, and so do the letters whose case
// pair Unicode made after 5.1, which the table of an NTFS volume does not hold (the
// Georgian Mtavruli "Ა" is not "ა"). On Windows the system's own table decides instead. Bytes
// that are not part of valid UTF-8 compare as they are, while the valid characters around them
// still ignore case.

#include <string>
#include <string_view>
#include <vector>

namespace pagetally::fs {

// The compared form of `name`: each valid character replaced by its upper-case mapping as
// above, every other byte kept. Two names are the same name exactly when their compared
// forms are equal bytes, so the form can key a map.
std::string CompareKey(std::string_view name);

// Sorts `names` in the listing order: by each character's simple lower-case folding, then
// by bytes so that the order is total. Each name is mapped once.
void SortIgnoringCase(std::vector<std::string>& names);

// Whether `text` is well-formed UTF-8.
bool IsValidUtf8(std::string_view text);

}  // namespace pagetally::fs
