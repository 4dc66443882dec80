// SPDX-License-Identifier: MIT
// make-page-site DIR [--pages N] [--shared N] [--per-folder N] [--large-every N]
//                    [--large-kib N]
//
// Writes a site of N documents (10,000 by default) under DIR, the same bytes on every
// run: 100 documents to a folder (DIR/s000/p0000.html, ...; --per-folder sets how many),
// each pulling in about twenty of the site's shared files (300 by default,
// DIR/shared/f000.gif ..., 1 to 16 KiB of markup-like text) through "../shared/", a style
// include and a picture of its own folder, so that many pages share each file and every
// scan reads a couple of dozen. With --large-every N, every Nth shared file is larger: 1 to
// --large-kib KiB (4096 by default), so that some files are read in many blocks.

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "SplitMix64.h"

namespace {

using pagetally::bench::Random;

void WriteFile(const std::filesystem::path& path, const std::string& bytes) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() ||
      std::fclose(file) != 0) {
    std::fprintf(stderr, "make-page-site: %s: %s\n", path.c_str(), std::strerror(errno));
    std::exit(1);
  }
}

std::string Number(std::size_t value, int width) {
  std::string text = std::to_string(value);
  return std::string(text.size() < static_cast<std::size_t>(width) ? width - text.size() : 0, '0') +
         text;
}

std::string Filler(Random& random, std::size_t size) {
  std::string text;
  while (text.size() < size) {
    text += "<p class=\"c" + std::to_string(random.Below(40)) + "\">row " +
            std::to_string(random.Next() % 100000) + " of the table</p>\r\n";
  }
  text.resize(size);
  return text;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: make-page-site DIR [--pages N] [--shared N]\n");
    return 2;
  }
  std::size_t pages = 10000;
  std::size_t sharedCount = 300;
  std::size_t perFolder = 100;
  std::size_t largeEvery = 0;
  std::size_t largeKib = 4096;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const std::size_t value = std::strtoull(argv[i + 1], nullptr, 10);
    if (option == "--pages") pages = value;
    if (option == "--shared") sharedCount = value;
    if (option == "--per-folder" && value > 0) perFolder = value;
    if (option == "--large-every") largeEvery = value;
    if (option == "--large-kib" && value > 0) largeKib = value;
  }
  const std::filesystem::path root = argv[1];
  Random random(20261222);
  std::filesystem::create_directories(root / "shared");
  for (std::size_t i = 0; i < sharedCount; ++i) {
    const bool large = largeEvery != 0 && i % largeEvery == 0;
    const std::size_t size =
        large ? 1024 + random.Below(largeKib * 1024 - 1023) : 1024 + random.Below(15 * 1024);
    WriteFile(root / "shared" / ("f" + Number(i, 3) + ".gif"), Filler(random, size));
  }
  WriteFile(root / "shared" / "style.inc", "<style>body { margin: 0 }</style>\r\n");
  for (std::size_t page = 0; page < pages; ++page) {
    const std::filesystem::path folder = root / ("s" + Number(page / perFolder, 3));
    if (page % perFolder == 0) {
      std::filesystem::create_directories(folder);
      WriteFile(folder / "own.gif", Filler(random, 2048));
    }
    std::string html = "<html><head>include (\"../shared/style.inc\")</head><body>\r\n";
    const std::size_t references = 16 + random.Below(9);
    for (std::size_t r = 0; r < references; ++r) {
      html += "<img src=\"../shared/f" + Number(random.Below(sharedCount), 3) + ".gif\">\r\n";
      html += Filler(random, 40 + random.Below(80));
    }
    html += "<table background=own.gif><tr><td>end</td></tr></table></body></html>\r\n";
    WriteFile(folder / ("p" + Number(page, 4) + ".html"), html);
  }
  return 0;
}
