// SPDX-License-Identifier: MIT
/* Prints the upper-case mapping that Win32 compares file names by, for every UTF-16 unit
   outside the surrogates, as "XXXX YYYY" lines. */
#include <windows.h>
#include <stdio.h>
typedef WCHAR (WINAPI *Up)(WCHAR);
int main(void) {
  Up up = (Up)GetProcAddress(GetModuleHandleA("ntdll.dll"), "RtlUpcaseUnicodeChar");
  for (unsigned c = 0; c < 0x10000; ++c) {
    if (c >= 0xD800 && c < 0xE000) continue;
    printf("%04X %04X\n", c, (unsigned)up((WCHAR)c));
  }
  return 0;
}
