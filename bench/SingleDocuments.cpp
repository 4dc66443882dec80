// SPDX-License-Identifier: MIT
// single-documents DIR: the single-document report command run over every document of
// the site in DIR, one after the other in this one process, its output dropped. This is
// what --site must not be much slower than when it runs on one worker.

#include <cstdio>
#include <ostream>
#include <streambuf>
#include <string>

#include "cli/ReportCommand.h"
#include "platform/fs/LinuxFileSystem.h"
#include "site/SiteDocuments.h"

namespace {

class NullBuffer final : public std::streambuf {
 protected:
  int_type overflow(int_type c) override { return c; }
  std::streamsize xsputn(const char*, std::streamsize count) override { return count; }
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: single-documents DIR\n");
    return 2;
  }
  using namespace pagetally;
  const auto fileSystem = fs::LinuxFileSystem::ForThisHost();
  const fs::FsResult<std::string> folder = fileSystem->ToDrivePath(argv[1]);
  if (!folder) return 2;
  const auto documents = site::FindSiteDocuments(*fileSystem, folder.value, {"html", "htm", "php"});
  NullBuffer nothing;
  std::ostream out(&nothing);
  std::ostream err(&nothing);
  int failures = 0;
  for (const site::SiteDocument& document : documents) {
    const fs::FsResult<std::string> host = fileSystem->ToHostPath(document.directory);
    if (!host) return 2;
    cli::ReportArguments arguments;
    arguments.document = host.value + "/" + document.name;
    arguments.lang = "English";
    if (cli::RunReport(arguments, *fileSystem, out, err) == cli::kExitUsage) ++failures;
  }
  std::printf("%zu documents, %d not usable\n", documents.size(), failures);
  return 0;
}
