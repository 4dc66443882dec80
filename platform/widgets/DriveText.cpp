/*
 * Builds a drive's caption from its letter in lower case and any label in brackets, such as "c:
 * [Data]" or plain "c:".
 */
#include "platform/widgets/DriveText.h"

#include <cctype>

namespace pagetally::widgets {

std::string DriveText(const fs::Drive& drive) {
  std::string text;
  text += static_cast<char>(std::tolower(static_cast<unsigned char>(drive.letter)));
  text += ':';
  if (!drive.label.empty()) {
    text += " [";
    text += drive.label;
    text += ']';
  }
  return text;
}

}  // namespace pagetally::widgets
