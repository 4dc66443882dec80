// SPDX-License-Identifier: MIT
#pragma once

#include <string>
#include <string_view>

namespace pagetally::cli {

// Makes text safe to show on a terminal. References come from documents that anyone may
// have written, and an ESC or another control character in one would reach the terminal
// as a command (a new window title, a cleared screen, a remapped key). Every control
// character but the line end of a report line (a line feed, or CR LF as CSV ends its
// rows) is written as an escape instead:
// C0 controls and DEL as "\xHH", C1 controls as "\u00HH" when they come as UTF-8 and as
// "\xHH" when they come as single bytes outside a UTF-8 sequence. All other bytes, invalid
// UTF-8 and the backslashes of entries included, pass as they are.
//
// The text arrives in pieces of any size; a lead byte at the end of one piece is held
// until the next piece shows whether it starts a C1 control.
class TerminalEscaper {
 public:
  // Appends the safe form of `byte` to `out`.
  void Put(unsigned char byte, std::string& out);
  // Appends a byte still held back; the text has ended.
  void Finish(std::string& out);

 private:
  bool heldLead_ = false;  // a 0xC2 written last, not yet passed on
  bool heldCr_ = false;    // a CR written last: a line end if a line feed follows
  int continuations_ = 0;  // continuation bytes that the current UTF-8 sequence still takes
};

// The safe form of the whole of `text`, for a message that names what a user gave.
std::string EscapedForTerminal(std::string_view text);

}  // namespace pagetally::cli
