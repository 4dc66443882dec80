// SPDX-License-Identifier: MIT
// The wrapper that the test doubles derive from hands every call of FileSystem on, with
// its arguments, and not by the interface's fallback: a call that it missed would give the
// fallback's answer (no identity, nothing seen) and the wrapped tests would stop testing
// what the program does. The table of calls is checked against the interface's own header,
// so a call added there without a forward fails here.

#include "tests/support/ForwardingFileSystem.h"

#include "platform/fs/SharedFirstLooks.h"

#include "tests/support/FaultyFileSystem.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace pagetally::testsupport {
namespace {

using fs::FsError;
using fs::FsResult;

// Answers every call with a mark of its own and logs "<call> <arguments>".
class RecordingFileSystem final : public fs::FileSystem {
 public:
  // Mutable because most calls of the interface are const and still have to leave a line here.
  // Lines stand in call order, and the tests compare the whole vector, so an extra or repeated
  // inner call shows as well as a missing one.
  mutable std::vector<std::string> log;

  std::vector<fs::Drive> Drives() const override {
    Note("Drives");
    // One entry is enough, but there must be one: the row in EveryCall reads at(0).
    return {{'q', "mark"}};
  }
  char CurrentDrive() const override {
    Note("CurrentDrive");
    return 'q';
  }
  FsError ChangeDrive(std::string_view text) override {
    Note("ChangeDrive", text);
    // A call that answers with a bare FsError has no room for text, so NoMedium serves as its
    // mark. Nothing fails here, and the rows for such calls compare with this same code.
    return FsError::NoMedium;
  }
  std::string CurrentDirectory(char drive) const override {
    // Note takes only what converts to a string_view, so the letter becomes a string of length
    // one. The temporary lives until Note returns, by which time its text has been copied into the
    // line.
    Note("CurrentDirectory", std::string(1, drive));
    return "Q:\\mark";
  }
  FsError ChangeDirectory(std::string_view path) override {
    Note("ChangeDirectory", path);
    return FsError::NoMedium;
  }
  FsResult<std::string> FullDirectoryPath(std::string_view path) const override {
    Note("FullDirectoryPath", path);
    return std::string("mark");
  }
  FsResult<bool> FindFile(std::string_view name) const override {
    Note("FindFile", name);
    return true;
  }
  FsResult<std::uint64_t> FileLength(std::string_view name) const override {
    Note("FileLength", name);
    return std::uint64_t{77};
  }
  FsResult<std::unique_ptr<fs::InputFile>> OpenForReading(std::string_view name) const override {
    Note("OpenForReading", name);
    // No file object is made up; the error converts to a result, and the row looks at its error
    // field.
    return FsError::NoMedium;
  }
  std::optional<fs::SeenFile> SeenInSession(std::string_view name) const override {
    Note("SeenInSession", name);
    return fs::SeenFile{{1, 2, 3, 4, 5}, "mark", ""};
  }
  FsResult<std::string> ResolveFilePath(std::string_view name) const override {
    Note("ResolveFilePath", name);
    return std::string("mark");
  }
  FsResult<fs::FileLocation> LocateFile(std::string_view name) const override {
    Note("LocateFile", name);
    return fs::FileLocation{"mark", "mark"};
  }
  FsResult<std::vector<std::string>> ListDirectories(std::string_view directory) const override {
    Note("ListDirectories", directory);
    return std::vector<std::string>{"mark"};
  }
  FsResult<std::vector<UnreachableEntry>> ListUnreachable(
      std::string_view directory) const override {
    Note("ListUnreachable", directory);
    return std::vector<UnreachableEntry>{{"mark", FsError::NoMedium, "", false}};
  }
  FsResult<std::vector<std::string>> ListFiles(std::string_view directory,
                                               std::string_view pattern) const override {
    Note("ListFiles", directory, pattern);
    return std::vector<std::string>{"mark"};
  }
  FsResult<std::vector<std::string>> ListFileCandidates(std::string_view directory,
                                                        std::string_view pattern) const override {
    Note("ListFileCandidates", directory, pattern);
    return std::vector<std::string>{"mark"};
  }
  bool IsListedFileShown(std::string_view directory, std::string_view name) const override {
    Note("IsListedFileShown", directory, name);
    // False is the mark here, so the row in EveryCall negates the answer.
    return false;
  }
  std::optional<fs::DirectoryIdentity> IdentifyDirectory(
      std::string_view directory) const override {
    Note("IdentifyDirectory", directory);
    return fs::DirectoryIdentity{7, 8};
  }
  std::optional<DirectoryFacts> DescribeDirectory(
      std::string_view directory, const fs::DirectoryIdentity* parent) const override {
    // A pointer has no text to log, so the line tells only whether a parent came along. The row
    // passes nullptr and expects "DescribeDirectory a top"; a wrapper that supplied a parent of
    // its own would log "parent".
    Note("DescribeDirectory", directory, parent ? "parent" : "top");
    return DirectoryFacts{{7, 8}, true, "mark", true};
  }
  std::string RealHostPath(std::string_view directory) const override {
    Note("RealHostPath", directory);
    return "mark";
  }
  bool IsWritableDirectory(std::string_view directory) const override {
    Note("IsWritableDirectory", directory);
    return true;
  }
  FsError ReplaceFile(std::string_view path, std::string_view bytes) override {
    Note("ReplaceFile", path, bytes);
    return FsError::NoMedium;
  }
  FsError RemoveFile(std::string_view path) override {
    Note("RemoveFile", path);
    return FsError::NoMedium;
  }
  FsError CreateDirectories(std::string_view directory) override {
    Note("CreateDirectories", directory);
    return FsError::NoMedium;
  }
  FsResult<std::string> ToDrivePath(std::string_view hostPath) const override {
    Note("ToDrivePath", hostPath);
    return std::string("mark");
  }
  FsResult<std::string> ToHostPath(std::string_view drivePath) const override {
    Note("ToHostPath", drivePath);
    return std::string("mark");
  }
  fs::HostFileLookup LookUpHostFile(std::string_view hostPath) const override {
    Note("LookUpHostFile", hostPath);
    // The row reads hostReason, the field of this answer that holds the mark.
    return fs::HostFileLookup{FsError::NoMedium, "mark", "", ""};
  }
  std::string WhyNotReadable(std::string_view name) const override {
    Note("WhyNotReadable", name);
    return "mark";
  }
  FsResult<std::string> AbsoluteHostPath(std::string_view hostPath) const override {
    Note("AbsoluteHostPath", hostPath);
    return std::string("mark");
  }
  // The calls that return nothing can carry no mark, so their log line is the whole proof that
  // they arrived.
  void BeginLookupSession() override { Note("BeginLookupSession"); }
  void EndLookupSession() override { Note("EndLookupSession"); }
  void ForgetInSession(std::string_view name) const override { Note("ForgetInSession", name); }
  std::size_t LookupSessionBytes() const override {
    Note("LookupSessionBytes");
    return 4242;
  }
  void ShareFirstLooks(fs::SharedFirstLooks* looks) override {
    // The object is neither used nor kept, only tested for null. A forward that passed nullptr in
    // place of its argument would log "none" where the row expects "some".
    Note("ShareFirstLooks", looks == nullptr ? "none" : "some");
  }

 private:
  // Joins the call's name and its arguments with single spaces: Note("ListFiles", "a", "*.b") logs
  // "ListFiles a *.b". The fold runs left to right, so swapped arguments change the line; with no
  // arguments it is empty and the name stands alone.
  template <class... Args>
  void Note(std::string_view call, const Args&... args) const {
    std::string line(call);
    ((line += " ", line += std::string_view(args)), ...);
    log.push_back(std::move(line));
  }
};

// One row per virtual call of FileSystem: the call through the interface, the log line
// that the inner file system must see, and whether the answer is the inner one's mark.
struct Call {
  // Must be spelled as the method is in FileSystem.h, since TheTableHasEveryCallOfTheInterface
  // compares these names with the header's.
  const char* name;
  // The complete line as Note builds it, arguments included; it is compared for equality, not as a
  // prefix.
  const char* logged;
  // Takes the interface and not a concrete class, so one row serves both wrappers and the call
  // goes through virtual dispatch, as it does in the program.
  std::function<bool(fs::FileSystem&)> answersMark;
};

// Gives the one table that the three tests of this file share. A virtual call added to FileSystem
// needs a row here and an override in RecordingFileSystem that logs and answers with a mark.
const std::vector<Call>& EveryCall() {
  using F = fs::FileSystem;
  // Built on the first use and then kept. The lambdas capture nothing, so a row can be run again
  // on another file system.
  static const std::vector<Call> calls = {
      {"Drives", "Drives", [](F& f) { return f.Drives().at(0).label == "mark"; }},
      {"CurrentDrive", "CurrentDrive", [](F& f) { return f.CurrentDrive() == 'q'; }},
      {"ChangeDrive", "ChangeDrive d",
       [](F& f) { return f.ChangeDrive("d") == FsError::NoMedium; }},
      {"CurrentDirectory", "CurrentDirectory d",
       [](F& f) { return f.CurrentDirectory('d') == "Q:\\mark"; }},
      {"ChangeDirectory", "ChangeDirectory a",
       [](F& f) { return f.ChangeDirectory("a") == FsError::NoMedium; }},
      {"FullDirectoryPath", "FullDirectoryPath a",
       [](F& f) { return f.FullDirectoryPath("a").value == "mark"; }},
      {"FindFile", "FindFile a", [](F& f) { return f.FindFile("a").value; }},
      {"FileLength", "FileLength a", [](F& f) { return f.FileLength("a").value == 77; }},
      {"OpenForReading", "OpenForReading a",
       [](F& f) { return f.OpenForReading("a").error == FsError::NoMedium; }},
      {"SeenInSession", "SeenInSession a",
       [](F& f) { return f.SeenInSession("a").value_or(fs::SeenFile{}).hostPath == "mark"; }},
      {"ResolveFilePath", "ResolveFilePath a",
       [](F& f) { return f.ResolveFilePath("a").value == "mark"; }},
      {"LocateFile", "LocateFile a",
       [](F& f) { return f.LocateFile("a").value.drivePath == "mark"; }},
      {"ListDirectories", "ListDirectories a",
       [](F& f) { return f.ListDirectories("a").value.at(0) == "mark"; }},
      {"ListUnreachable", "ListUnreachable a",
       [](F& f) { return f.ListUnreachable("a").value.at(0).name == "mark"; }},
      {"ListFiles", "ListFiles a *.b",
       [](F& f) { return f.ListFiles("a", "*.b").value.at(0) == "mark"; }},
      {"ListFileCandidates", "ListFileCandidates a *.b",
       [](F& f) { return f.ListFileCandidates("a", "*.b").value.at(0) == "mark"; }},
      {"IsListedFileShown", "IsListedFileShown a b",
       [](F& f) { return !f.IsListedFileShown("a", "b"); }},
      {"IdentifyDirectory", "IdentifyDirectory a",
       [](F& f) {
         // An empty optional compares unequal to a value, so a wrapper that gives no identity
         // fails the expectation instead of throwing.
         return f.IdentifyDirectory("a") == fs::DirectoryIdentity{7, 8};
       }},
      {"DescribeDirectory", "DescribeDirectory a top",
       [](F& f) {
         // The null parent is what the log shows as "top". The optional is tested before its
         // realPath is read, because a wrapper that did not forward may return it empty.
         const auto facts = f.DescribeDirectory("a", nullptr);
         return facts && facts->realPath == "mark";
       }},
      {"RealHostPath", "RealHostPath a", [](F& f) { return f.RealHostPath("a") == "mark"; }},
      {"IsWritableDirectory", "IsWritableDirectory a",
       [](F& f) { return f.IsWritableDirectory("a"); }},
      {"ReplaceFile", "ReplaceFile a bytes",
       [](F& f) { return f.ReplaceFile("a", "bytes") == FsError::NoMedium; }},
      {"RemoveFile", "RemoveFile a", [](F& f) { return f.RemoveFile("a") == FsError::NoMedium; }},
      {"CreateDirectories", "CreateDirectories a",
       [](F& f) { return f.CreateDirectories("a") == FsError::NoMedium; }},
      {"ToDrivePath", "ToDrivePath /a", [](F& f) { return f.ToDrivePath("/a").value == "mark"; }},
      {"ToHostPath", "ToHostPath a", [](F& f) { return f.ToHostPath("a").value == "mark"; }},
      {"LookUpHostFile", "LookUpHostFile /a",
       [](F& f) { return f.LookUpHostFile("/a").hostReason == "mark"; }},
      {"WhyNotReadable", "WhyNotReadable a", [](F& f) { return f.WhyNotReadable("a") == "mark"; }},
      {"AbsoluteHostPath", "AbsoluteHostPath a",
       [](F& f) { return f.AbsoluteHostPath("a").value == "mark"; }},
      {"BeginLookupSession", "BeginLookupSession",
       [](F& f) {
         f.BeginLookupSession();
         // There is no answer to check, so this is true at once and the comparison of the log
         // decides.
         return true;
       }},
      {"EndLookupSession", "EndLookupSession",
       [](F& f) {
         // No session has been begun on this file system, as each row gets a fresh one. Rows
         // therefore must not rely on what an earlier row did.
         f.EndLookupSession();
         return true;
       }},
      {"ForgetInSession", "ForgetInSession a",
       [](F& f) {
         f.ForgetInSession("a");
         return true;
       }},
      {"LookupSessionBytes", "LookupSessionBytes",
       [](F& f) { return f.LookupSessionBytes() == 4242; }},
      {"ShareFirstLooks", "ShareFirstLooks some",
       [](F& f) {
         // Lives only until the lambda returns. That is long enough for RecordingFileSystem, which
         // looks at the pointer during the call and does not store it.
         fs::SharedFirstLooks looks(0);
         f.ShareFirstLooks(&looks);
         return true;
       }},
  };
  return calls;
}

TEST(ForwardingFileSystemTest, EveryCallReachesTheInnerFileSystem) {
  for (const Call& call : EveryCall()) {
    // A new pair for each row, so the log holds the lines of that row's call and no others.
    RecordingFileSystem inner;
    ForwardingFileSystem forwarding(inner);
    EXPECT_TRUE(call.answersMark(forwarding)) << call.name << ": not the inner answer";
    // One line exactly: a missed forward leaves the log empty, a doubled one leaves two lines, and
    // changed arguments leave a different line.
    EXPECT_EQ(inner.log, std::vector<std::string>{call.logged}) << call.name;
  }
}

// The fault injector, told of no fault, is as transparent, though it asks the inner file
// system for the current drive along the way.
TEST(ForwardingFileSystemTest, AFaultyFileSystemWithoutFaultsForwardsEveryCall) {
  for (const Call& call : EveryCall()) {
    RecordingFileSystem inner;
    FaultyFileSystem faulty(inner);
    EXPECT_TRUE(call.answersMark(faulty)) << call.name << ": not the inner answer";
    // Removes every such line, so the test does not depend on how often the injector asks for the
    // drive.
    std::erase(inner.log, std::string("CurrentDrive"));
    // This row's own line has just been erased with the others, and comparing the empty log would
    // fail. For this call only the answer is checked.
    if (std::string_view(call.name) == "CurrentDrive") continue;
    EXPECT_EQ(inner.log, std::vector<std::string>{call.logged}) << call.name;
  }
}

// The names of the virtual calls that the class FileSystem of FileSystem.h declares.
std::set<std::string> DeclaredCalls() {
  // If the header can't be opened, the text stays empty, the class is not found below and the
  // result is an empty set.
  std::ifstream in(std::string(PAGETALLY_SOURCE_DIR) + "/platform/fs/FileSystem.h");
  std::stringstream text;
  text << in.rdbuf();
  // Line comments go first, so that the word "virtual" in one is not taken for a declaration.
  std::string source = std::regex_replace(text.str(), std::regex("//[^\n]*"), "");
  // The brace is part of the search so that a forward declaration, "class FileSystem;", is passed
  // over.
  const std::size_t start = source.find("class FileSystem {");
  // The closing brace must stand at the start of a line; the indented end of a nested struct does
  // not stop the search early.
  const std::size_t end = source.find("\n};", start);
  if (start == std::string::npos || end == std::string::npos) return {};
  source = source.substr(start, end - start);
  std::set<std::string> names;
  // Captures the word just before the first parenthesis: "virtual bool FindFile(" yields FindFile.
  // The skipped part may hold line breaks, so a declaration spread over lines is found too, but it
  // can't run past a semicolon or brace into the next one.
  const std::regex declaration(R"(virtual\s[^;{(]*?(~?\w+)\s*\()");
  for (auto it = std::sregex_iterator(source.begin(), source.end(), declaration);
       it != std::sregex_iterator(); ++it) {
    // The pattern captures a destructor with its tilde, and it is dropped here as it is no call to
    // forward. Overloads of one name fall together in the set.
    if ((*it)[1].str().front() != '~') names.insert((*it)[1].str());
  }
  return names;
}

TEST(ForwardingFileSystemTest, TheTableHasEveryCallOfTheInterface) {
  std::set<std::string> table;
  for (const Call& call : EveryCall()) table.insert(call.name);
  const std::set<std::string> declared = DeclaredCalls();
  // A low floor rather than the exact count, so that a header not found or not parsed is reported
  // as such and not as a long list of missing names.
  ASSERT_GT(declared.size(), 20u) << "FileSystem.h was not read as expected";
  // Works both ways: a declared call without a row fails, and so does a row whose call has left
  // the interface.
  EXPECT_EQ(table, declared);
}

}  // namespace
}  // namespace pagetally::testsupport
