// SPDX-License-Identifier: MIT
// scanner-agree FILE...
//
// Scans each file with the streaming and the literal scanner and compares the references;
// the streaming scanner reads each file both with read(2) and as the program opens it (a
// mapping for large files). Names each file that differs, then prints a summary; exits 1
// when any file differs.

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "bench/PosixInputFile.h"
#include "platform/fs/PosixInputFile.h"
#include "scan/LiteralReferenceScanner.h"
#include "scan/StreamingReferenceScanner.h"

namespace {

class Recorder final : public pagetally::scan::ReferenceSink {
 public:
  void OnReference(const pagetally::scan::Reference& reference) override {
    references.emplace_back(reference.text);
  }
  std::vector<std::string> references;
};

bool ScanFile(pagetally::scan::ReferenceScanner& scanner, const char* path, Recorder& recorder) {
  pagetally::bench::PosixInputFile file(path);
  return file.ok() && scanner.Scan(file, recorder);
}

// The file opened as the program opens it, so that a large one is read through its mapping.
bool ScanAsOpened(pagetally::scan::ReferenceScanner& scanner, const char* path,
                  Recorder& recorder) {
  pagetally::fs::FsResult<std::unique_ptr<pagetally::fs::InputFile>> file =
      pagetally::fs::PosixInputFile::Open(path);
  return file.ok() && scanner.Scan(*file.value, recorder);
}

}  // namespace

int main(int argc, char** argv) {
  pagetally::scan::StreamingReferenceScanner streaming;
  pagetally::scan::LiteralReferenceScanner literal;
  int differing = 0;
  std::size_t references = 0;
  for (int i = 1; i < argc; ++i) {
    Recorder fast;
    Recorder opened;
    Recorder plain;
    const bool fastOk = ScanFile(streaming, argv[i], fast);
    const bool openedOk = ScanAsOpened(streaming, argv[i], opened);
    const bool plainOk = ScanFile(literal, argv[i], plain);
    const bool same = fastOk == plainOk && openedOk == plainOk &&
                      fast.references == plain.references && opened.references == plain.references;
    references += plain.references.size();
    if (!same) {
      ++differing;
      std::printf("DIFFERENT %s: %zu references streaming, %zu as opened, %zu literal\n", argv[i],
                  fast.references.size(), opened.references.size(), plain.references.size());
    }
  }
  std::printf("%d files, %zu references, %d differ\n", argc - 1, references, differing);
  return differing == 0 ? 0 : 1;
}
