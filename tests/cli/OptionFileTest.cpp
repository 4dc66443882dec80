// SPDX-License-Identifier: MIT
// The files that --budgets, --baseline and --config name are read through the program's
// file system, like the documents: what it refuses is refused in its words, and nothing
// is read past its rules (a FIFO, a file of a pseudo file system).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "cli/BudgetsOption.h"
#include "cli/ConfigFile.h"
#include "tests/support/FaultyFileSystem.h"
#include "tests/support/TempTree.h"

namespace pagetally::cli {
namespace {

// A tree whose C: holds the file that an option names, f.json, behind a file system
// that can refuse it.
struct Setting {
  testsupport::TempTree tree;
  std::unique_ptr<fs::LinuxFileSystem> real = testsupport::MakeFileSystem(tree);
  testsupport::FaultyFileSystem faulty{*real};

  // The status-2 reason that `option` gives for f.json; empty when it was read and taken.
  std::string ReasonOf(const std::string& option) {
    const std::string path = tree.HostPath("f.json");
    if (option == "--config") {
      const std::vector<std::string_view> args = {"--config", path, "index.html"};
      return ArgumentsWithConfig(args, faulty).error;
    }
    ReportArguments arguments;
    (option == "--budgets" ? arguments.budgets : arguments.baseline) = path;
    report::CheckOptions checks;
    std::ostringstream err;
    return CheckOptionsOf(arguments, faulty, checks, err);
  }
  bool Opened() const {
    return std::count(faulty.calls().begin(), faulty.calls().end(), "OpenForReading C:\\f.json") ==
           1;
  }
};

TEST(OptionFileTest, EachFileIsReadThroughTheFileSystem) {
  const std::pair<const char*, const char*> options[] = {
      {"--budgets", R"([{"resourceSizes": [{"resourceType": "total", "budget": 1}]}])"},
      {"--baseline", R"({"version": 1, "entries": []})"},
      {"--config", R"({"lang": "English"})"},
  };
  struct Case {
    const char* what;
    void (*make)(Setting&, const char* text);
    const char* reason;  // after "OPTION: "; @ stands for the file's host path
    bool opened;         // whether the file system was asked to open it
  };
  const Case cases[] = {
      {"an ordinary file", [](Setting& s, const char* text) { s.tree.WriteFile("f.json", text); },
       "", true},
      {"nothing there", [](Setting&, const char*) {}, "'@' does not exist", false},
      {"a folder", [](Setting& s, const char*) { s.tree.MakeDirectory("f.json"); },
       "cannot read '@': not an ordinary file", false},
      {"a FIFO, never waited on",
       [](Setting& s, const char*) { mkfifo(s.tree.HostPath("f.json").c_str(), 0644); },
       "cannot read '@': not an ordinary file", false},
      {"a loop of links, in the host's words",
       [](Setting& s, const char*) {
         static_cast<void>(symlink("g.json", s.tree.HostPath("f.json").c_str()));
         static_cast<void>(symlink("f.json", s.tree.HostPath("g.json").c_str()));
       },
       "cannot read '@': Too many levels of symbolic links", false},
      {"a view of the kernel",
       [](Setting& s, const char*) {
         static_cast<void>(symlink("/proc/self/status", s.tree.HostPath("f.json").c_str()));
       },
       "cannot read '@': a file of a pseudo file system such as proc or sysfs", true},
      {"a file that the file system refuses",
       [](Setting& s, const char* text) {
         s.tree.WriteFile("f.json", text);
         s.faulty.Refuse("C:\\f.json");
       },
       "cannot read '@': access denied", true},
  };
  for (const auto& [option, text] : options) {
    for (const Case& c : cases) {
      Setting setting;
      c.make(setting, text);
      std::string reason = c.reason;
      if (!reason.empty()) reason = std::string(option) + ": " + reason;
      if (const std::size_t at = reason.find('@'); at != std::string::npos) {
        reason.replace(at, 1, setting.tree.HostPath("f.json"));
      }
      EXPECT_EQ(setting.ReasonOf(option), reason) << option << ", " << c.what;
      EXPECT_EQ(setting.Opened(), c.opened) << option << ", " << c.what;
    }
  }
}

}  // namespace
}  // namespace pagetally::cli
