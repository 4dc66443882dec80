// scanner-agree FILE...
//
// Scans each file with the streaming and the literal scanner and compares the references.
// Names each file that differs, then prints a summary; exits 1 when any file differs.

#include <cstdio>
#include <string>
#include <vector>

#include "bench/PosixInputFile.h"
#include "scan/LiteralReferenceScanner.h"
#include "scan/StreamingReferenceScanner.h"

namespace {

class Recorder final : public pagetally::scan::ReferenceSink {
 public:
  void OnReference(std::string_view reference) override { references.emplace_back(reference); }
  std::vector<std::string> references;
};

bool ScanFile(pagetally::scan::ReferenceScanner& scanner, const char* path, Recorder& recorder) {
  pagetally::bench::PosixInputFile file(path);
  return file.ok() && scanner.Scan(file, recorder);
}

}  // namespace

int main(int argc, char** argv) {
  pagetally::scan::StreamingReferenceScanner streaming;
  pagetally::scan::LiteralReferenceScanner literal;
  int differing = 0;
  std::size_t references = 0;
  for (int i = 1; i < argc; ++i) {
    Recorder fast;
    Recorder plain;
    const bool fastOk = ScanFile(streaming, argv[i], fast);
    const bool plainOk = ScanFile(literal, argv[i], plain);
    const bool same = fastOk == plainOk && fast.references == plain.references;
    references += plain.references.size();
    if (!same) {
      ++differing;
      std::printf("DIFFERENT %s: %zu references streaming, %zu literal\n", argv[i],
                  fast.references.size(), plain.references.size());
    }
  }
  std::printf("%d files, %zu references, %d differ\n", argc - 1, references, differing);
  return differing == 0 ? 0 : 1;
}
