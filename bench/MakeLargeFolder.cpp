// SPDX-License-Identifier: MIT
// make-large-folder DIR [--files N] [--references N]
//
// Writes the large-folder benchmark, the same bytes on every run: the folder DIR holds N
// empty files (200,000 by default; empty, so that they cost inodes but no blocks) named
// f000000.gif ..., and index.html, whose references (1,000 by default) name, in a
// scattered order, half of them files of the folder spelt in upper case (F001234.GIF)
// and half names that the folder lacks.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "make-large-folder: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) Fail(path);
  if (std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size()) Fail(path);
  if (std::fclose(file) != 0) Fail(path);
}

std::string Numbered(char first, std::uint64_t n, const char* extension) {
  char name[32];
  std::snprintf(name, sizeof name, "%c%06llu.%s", first, static_cast<unsigned long long>(n),
                extension);
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make-large-folder DIR [--files N] [--references N]\n");
    return 2;
  }
  std::uint64_t files = 200000;
  std::uint64_t references = 1000;
  for (int i = 2; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--files") == 0) files = std::strtoull(argv[i + 1], nullptr, 10);
    if (std::strcmp(argv[i], "--references") == 0) {
      references = std::strtoull(argv[i + 1], nullptr, 10);
    }
  }
  const std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  for (std::uint64_t n = 0; n < files; ++n) {
    WriteFile((dir / Numbered('f', n, "gif")).string(), "");
  }
  std::string index = "<html><body>\r\n";
  // A stride prime to the folder's size scatters the names over the whole folder.
  const std::uint64_t stride = 7919;
  for (std::uint64_t r = 0; r < references; ++r) {
    const std::uint64_t n = (r * stride) % files;
    const std::string name = r % 2 == 0 ? Numbered('F', n, "GIF") : Numbered('m', n, "gif");
    index += "<img src=\"" + name + "\">\r\n";
  }
  index += "</body></html>\r\n";
  WriteFile((dir / "index.html").string(), index);
  return 0;
}
