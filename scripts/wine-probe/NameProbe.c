// SPDX-License-Identifier: MIT
/* A Win32 probe of how the system resolves file names: run under Wine (or on Windows)
   in a folder that NameProbe.sh fills. Prints, for each name, what FindFirstFile finds
   and what GetFileAttributes says. */
#include <stdio.h>
#include <windows.h>

static void Utf8(const wchar_t* text, char* out, int size) {
  WideCharToMultiByte(CP_UTF8, 0, text, -1, out, size, NULL, NULL);
}

static void Report(const char* shown, HANDLE found, const WIN32_FIND_DATAW* data, DWORD attributes) {
  char name[MAX_PATH * 4] = "none";
  if (found != INVALID_HANDLE_VALUE) {
    Utf8(data->cFileName, name, sizeof name);
    if (data->dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) strcat(name, " (directory)");
    FindClose(found);
  }
  printf("%-26s finds %-28s attributes %s\n", shown, name,
         attributes == INVALID_FILE_ATTRIBUTES ? "none"
         : (attributes & FILE_ATTRIBUTE_DIRECTORY) ? "directory" : "file");
}

static void Probe(const wchar_t* name) {
  WIN32_FIND_DATAW data;
  char shown[MAX_PATH * 4];
  Utf8(name, shown, sizeof shown);
  HANDLE found = FindFirstFileW(name, &data);
  Report(shown, found, &data, GetFileAttributesW(name));
}

/* A name given as bytes in the ANSI code page, as an 8-bit document holds it. */
static void ProbeAnsi(const char* shown, const char* bytes) {
  WIN32_FIND_DATAW data;
  wchar_t wide[MAX_PATH];
  MultiByteToWideChar(CP_ACP, 0, bytes, -1, wide, MAX_PATH);
  HANDLE found = FindFirstFileW(wide, &data);
  Report(shown, found, &data, GetFileAttributesA(bytes));
}

int wmain(int argc, wchar_t** argv) {
  if (argc < 2 || !SetCurrentDirectoryW(argv[1])) {
    fprintf(stderr, "usage: NameProbe.exe FOLDER\n");
    return 2;
  }
  printf("ANSI code page %u\n", GetACP());
  static const wchar_t* names[] = {
      L"README.", L"README. .", L"readme ", L"img./logo.gif", L"img../logo.gif",
      L"img /logo.gif", L"img/logo.gif.", L"IMG\\LOGO.GIF", L"dotted.", L"dotted",
      L"STRASSE.GIF", L"stra\u00dfe.gif", L"STRA\u00dfE.GIF", L"\uFB01le.txt", L"FILE.TXT",
      L"\u212A.gif", L"K.GIF", L"\u0131.gif", L"I.GIF", L"\u03C3\u03C2.gif", L"\u03A3\u03A3.GIF",
      L"PHOTO\u00e9.JPG", L"\u0424\u041e\u0422\u041e.JPG", L"q.gif", L"IMAGES\\b.gif",
  };
  for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) Probe(names[i]);
  ProbeAnsi("cp1251 bytes of foto.jpg", "\xf4\xee\xf2\xee.jpg");
  ProbeAnsi("cp1252 bytes of fors\xc3\xb8k", "fors\xf8k\\a.gif");
  return 0;
}
