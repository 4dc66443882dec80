// SPDX-License-Identifier: MIT
// make-sites DIR [--media-mib N] [--big-mib N] [--turned-millions N]
//
// Writes the four benchmark sites under DIR, the same bytes on every run:
//   media/index.html   a document whose 16 pictures, media/img/p00.bin ..., hold N MiB of
//                      random bytes in all (1024 by default);
//   media4/index.html  the same with 4 pictures of N / 4 MiB each, other random bytes;
//   linked/d0000.html  the first of 1000 small documents that reference each other, and a
//                      few shared pictures, so that the work list fills;
//   big/big.html       one file of N MiB (2048 by default) without a carriage return,
//                      holding a few references, and the small files that they name;
//   turned/index.html  N million distinct references "src=1 src=2 ..." (30 by default),
//                      nearly all of which find the work list full.

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "SplitMix64.h"

namespace {

using pagetally::bench::Random;

[[noreturn]] void Fail(const std::string& what) {
  std::fprintf(stderr, "make-sites: %s: %s\n", what.c_str(), std::strerror(errno));
  std::exit(1);
}

class Output {
 public:
  explicit Output(const std::filesystem::path& path) : path_(path.string()) {
    file_ = std::fopen(path_.c_str(), "wb");
    if (file_ == nullptr) Fail(path_);
  }
  ~Output() {
    if (std::fclose(file_) != 0) Fail(path_);
  }
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  void Write(const std::string& bytes) { Write(bytes.data(), bytes.size()); }
  void Write(const char* data, std::size_t size) {
    if (std::fwrite(data, 1, size, file_) != size) Fail(path_);
  }

 private:
  std::string path_;
  std::FILE* file_;
};

constexpr std::size_t kMiB = 1024 * 1024;

void MakeMedia(const std::filesystem::path& dir, std::size_t mib, std::size_t files,
               std::uint64_t seed) {
  std::filesystem::create_directories(dir / "img");
  const std::size_t bytesPerFile = mib * kMiB / files;
  Output index(dir / "index.html");
  index.Write("<html><head><title>Media</title></head>\r\n<body background=\"img/p00.bin\">\r\n");
  Random random(seed);
  std::vector<char> block(kMiB);
  for (std::size_t f = 0; f < files; ++f) {
    char name[32];
    std::snprintf(name, sizeof name, "p%02zu.bin", f);
    index.Write(std::string("<p><img src=\"img/") + name + "\" alt=\"picture\"></p>\r\n");
    Output picture(dir / "img" / name);
    for (std::size_t done = 0; done < bytesPerFile; done += block.size()) {
      for (std::size_t i = 0; i < block.size(); i += 8) {
        const std::uint64_t word = random.Next();
        std::memcpy(block.data() + i, &word, 8);
      }
      picture.Write(block.data(), std::min(block.size(), bytesPerFile - done));
    }
  }
  index.Write("</body></html>\r\n");
}

// Plain HTML text with attributes, so that the candidate search has "c=" and "d=" to reject.
std::string Paragraph(Random& random) {
  static const char* const kWords[] = {"lorem",  "ipsum", "dolor", "sit",     "amet",  "page",
                                       "weight", "file",  "size",  "offline", "local", "text"};
  std::string text = "<p class=\"c" + std::to_string(random.Below(9)) + "\" id=\"d" +
                     std::to_string(random.Below(99)) + "\">";
  const std::size_t words = 20 + random.Below(40);
  for (std::size_t w = 0; w < words; ++w) {
    text += kWords[random.Below(12)];
    text += w + 1 == words ? ".</p>" : " ";
  }
  return text;
}

std::string DocumentName(std::size_t i) {
  char name[32];
  std::snprintf(name, sizeof name, "d%04zu.html", i);
  return name;
}

void MakeLinked(const std::filesystem::path& dir) {
  std::filesystem::create_directories(dir / "img");
  const std::size_t documents = 1000;
  Random random(2);
  for (const char* picture : {"img/logo.gif", "img/back.jpg", "img/menu.inc"}) {
    Output out(dir / picture);
    out.Write(std::string(2000 + random.Below(3000), 'g'));
  }
  for (std::size_t i = 0; i < documents; ++i) {
    Output out(dir / DocumentName(i));
    out.Write("<html><head><title>Page " + std::to_string(i) + "</title></head>\r\n");
    out.Write("<body background=\"img/back.jpg\"><img src=\"img/logo.gif\">\r\n");
    out.Write("<!--#include (\"img/menu.inc\") -->\r\n");
    // The next document keeps every one reachable; the others come in any order.
    out.Write("<iframe src=\"" + DocumentName((i + 1) % documents) + "\"></iframe>\r\n");
    for (int p = 0; p < 8; ++p) {
      out.Write(Paragraph(random) + "\r\n");
      out.Write("<iframe SRC='" + DocumentName(random.Below(documents)) + "'></iframe>\r\n");
    }
    out.Write("<a href=\"http://example.org/\"><img src=\"http://example.org/x.gif\"></a>\r\n");
    out.Write("</body></html>\r\n");
  }
}

void MakeBig(const std::filesystem::path& dir, std::size_t mib) {
  std::filesystem::create_directories(dir);
  Random random(3);
  // One pool of text lines separated by LF only, written over and over.
  std::string pool;
  while (pool.size() < 16 * kMiB) pool += Paragraph(random) + "\n";
  const std::size_t total = mib * kMiB;
  Output out(dir / "big.html");
  std::size_t written = 0;
  for (int reference = 0;; ++reference) {
    const std::string tag = "<img src=\"small" + std::to_string(reference % 4) + ".gif\">\n";
    if (written + tag.size() >= total) break;
    out.Write(tag);
    const std::size_t part = std::min(pool.size(), total - written - tag.size());
    out.Write(pool.data(), part);
    written += tag.size() + part;
  }
  for (int i = 0; i < 4; ++i) {
    Output small(dir / ("small" + std::to_string(i) + ".gif"));
    small.Write(std::string(100 + static_cast<std::size_t>(i), 's'));
  }
}

void MakeTurnedAway(const std::filesystem::path& dir, std::size_t millions) {
  std::filesystem::create_directories(dir);
  Output out(dir / "index.html");
  std::string chunk;
  const std::size_t count = millions * 1000 * 1000;
  for (std::size_t i = 1; i <= count; ++i) {
    chunk += "src=" + std::to_string(i) + (i % 16 == 0 ? "\r\n" : " ");
    if (chunk.size() >= kMiB) {
      out.Write(chunk);
      chunk.clear();
    }
  }
  out.Write(chunk);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr,
                 "usage: make-sites DIR [--media-mib N] [--big-mib N] [--turned-millions N]\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::size_t mediaMib = 1024;
  std::size_t bigMib = 2048;
  std::size_t turnedMillions = 30;
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string option = argv[i];
    const std::size_t value = std::strtoull(argv[i + 1], nullptr, 10);
    if (option == "--media-mib") {
      mediaMib = value;
    } else if (option == "--big-mib") {
      bigMib = value;
    } else if (option == "--turned-millions") {
      turnedMillions = value;
    } else {
      std::fprintf(stderr, "make-sites: unknown option %s\n", option.c_str());
      return 2;
    }
  }
  MakeMedia(dir / "media", mediaMib, 16, 1);
  MakeMedia(dir / "media4", mediaMib, 4, 4);
  MakeLinked(dir / "linked");
  MakeBig(dir / "big", bigMib);
  MakeTurnedAway(dir / "turned", turnedMillions);
  return 0;
}
