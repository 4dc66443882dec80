// SPDX-License-Identifier: MIT
// The window when the file system goes wrong under it: documents and directories that
// vanish while they are shown, a drive that disappears, binary documents, settings files
// that are empty, junk, huge, unreadable or no ordinary file, and a termination signal in
// the middle of a scan. After every action the scan directory, both lists, the current
// directory and the drive list agree, and the focus is back on the focus sink.

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <atomic>
#include <cctype>
#include <csignal>
#include <filesystem>

#include "platform/locale/UserLanguage.h"
#include "tests/support/ForwardingFileSystem.h"
#include "tests/ui/TestSite.h"
#include "ui/ApplicationClosing.h"
#include "ui/widgets/FocusSink.h"

namespace pagetally::uitest {
namespace {

using Names = std::vector<std::string>;
using namespace std::string_literals;  // NUL bytes in documents and settings

const std::string kEnglish = "English\r\nhtml\r\nC:\\web\r\nC:\\\r\n";

// The navigation invariant, whatever the scan directory has become.
bool Consistent(const ui::Pagetally& window, const fs::FileSystem& fs) {
  const std::string drive = window.controls().Drive->Drive();
  return !drive.empty() && !window.fields().seekDir.empty() &&
         std::tolower(static_cast<unsigned char>(drive[0])) ==
             std::tolower(static_cast<unsigned char>(window.fields().seekDir[0])) &&
         TestSite::Agree(window, fs, window.fields().seekDir);
}

// Forwards to another file system, and raises a signal the first time a file of a given
// name is opened: a signal that arrives while a scan is reading.
class SignalOnOpen final : public testsupport::ForwardingFileSystem {
 public:
  SignalOnOpen(fs::FileSystem& inner, std::string name, int number)
      : ForwardingFileSystem(inner), name_(std::move(name)), number_(number) {}

  fs::FsResult<std::unique_ptr<fs::InputFile>> OpenForReading(
      std::string_view name) const override {
    if (name == name_ && !raised_.exchange(true)) std::raise(number_);
    return inner_.OpenForReading(name);
  }

 private:
  std::string name_;
  int number_;
  mutable std::atomic<bool> raised_{false};
};

long PeakResidentKilobytes() {
  struct rusage usage {};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

}  // namespace

class FaultsTest : public QObject {
  Q_OBJECT

 private slots:
  void binaryDocumentsInTheLists();
  void documentDeletedBetweenListingAndClick();
  void scanDirectoryDeletedWhileShown();
  void driveThatDisappearsWhileShown();
  void badSettingsFiles_data();
  void badSettingsFiles();
  void hugeSettingsLineIsNeitherHeldNorApplied();
  void settingsFileThatIsNoOrdinaryFile_data();
  void settingsFileThatIsNoOrdinaryFile();
  void terminationSignalDuringAScan();
};

void FaultsTest::binaryDocumentsInTheLists() {
  TestSite site;
  site.WriteSettings(kEnglish);
  // A document whose name is not UTF-8, holding NUL bytes and references that are not
  // UTF-8 either: the scan uses the bytes; the lists show the name on disk with
  // replacement characters, the references decoded in the document's code page.
  site.c.WriteFile("web/\xff.html", "\x00src=\xff\xfe.gif src=a\x00z.gif\r\nsrc=\xc3\x28.gif>"s);
  site.c.WriteFile("web/\xff\xfe.gif", "GIF\x00"s);
  const auto window = site.OpenWindow();
  QCOMPARE(Files(*window), (Names{"a..html", "index.html", "\xff.html"}));
  ClickFile(*window, QString::fromUtf8("\xff.html").toStdString());
  const auto shown = [](const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size())).toStdString();
  };
  QCOMPARE(Lines(*window),
           (Names{shown("\xff.html :  36 bytes"), "ÿþ.gif :  4 bytes",
                  shown("a\x00z.gif - absent"s), "Ã(.gif - absent", "Processed:  2 files",
                  "Absent:  2 files", "Total:  4 files", "Total size:  40 bytes"}));
  QVERIFY(Consistent(*window, site.fs));
  QCOMPARE(QApplication::focusWidget(), window->controls().ex);
}

void FaultsTest::documentDeletedBetweenListingAndClick() {
  TestSite site;
  site.WriteSettings(kEnglish);
  const auto window = site.OpenWindow();
  QCOMPARE(unlink(site.c.HostPath("web/index.html").c_str()), 0);
  ClickFile(*window, "index.html");
  QCOMPARE(Lines(*window), (Names{"index.html - absent", "Processed:  0 files", "Absent:  1 files",
                                  "Total:  1 files", "Total size:  0 bytes"}));
  QVERIFY(TestSite::Agree(*window, site.fs, "C:\\web"));
  QCOMPARE(QApplication::focusWidget(), window->controls().ex);
}

void FaultsTest::scanDirectoryDeletedWhileShown() {
  TestSite site;
  site.WriteSettings(kEnglish);
  const auto window = site.OpenWindow();
  DoubleClickDirectory(*window, "sub");
  QVERIFY(TestSite::Agree(*window, site.fs, "C:\\web\\sub"));
  std::filesystem::remove_all(site.c.HostPath("web/sub"));

  // The lists still show the directory; its document is absent now.
  ClickFile(*window, "deep.html");
  QCOMPARE(Lines(*window).front(), std::string("deep.html - absent"));
  QVERIFY(Consistent(*window, site.fs));
  // Away to another drive and back: the drive's directory is gone, so its nearest parent
  // that still exists stands in, rather than the drive being out of reach for good.
  User(window->controls().Drive)->setFocus();
  QTest::keyClick(User(window->controls().Drive), Qt::Key_Down);
  QVERIFY(TestSite::Agree(*window, site.fs, "D:\\"));
  User(window->controls().Drive)->setFocus();
  QTest::keyClick(User(window->controls().Drive), Qt::Key_Up);
  QCOMPARE(window->controls().Drive->Drive(), std::string("c:"));
  QVERIFY(TestSite::Agree(*window, site.fs, "C:\\web"));
  QCOMPARE(Files(*window), (Names{"a..html", "index.html"}));
  QCOMPARE(QApplication::focusWidget(), window->controls().ex);
  QTest::keyClick(User(window->controls().ex), Qt::Key_Escape);
  QVERIFY(!window->isVisible());
  QCOMPARE(site.StoreCount(), 1);
}

void FaultsTest::driveThatDisappearsWhileShown() {
  TestSite site;
  site.WriteSettings("English\r\nhtml\r\nD:\\docs\r\nD:\\\r\n");
  const auto window = site.OpenWindow();
  QVERIFY(TestSite::Agree(*window, site.fs, "D:\\docs"));
  // The volume goes away with everything on it, mount directory included.
  std::filesystem::remove_all(site.d.root());

  ClickFile(*window, "report.html");
  QCOMPARE(Lines(*window), (Names{"report.html - absent", "Processed:  0 files", "Absent:  1 files",
                                  "Total:  1 files", "Total size:  0 bytes"}));
  QVERIFY(TestSite::Agree(*window, site.fs, "D:\\docs"));
  DoubleClickDirectory(*window, "old");
  QVERIFY(TestSite::Agree(*window, site.fs, "D:\\docs"));
  // Another drive still works, and the lost one cannot be picked again.
  User(window->controls().Drive)->setFocus();
  QTest::keyClick(User(window->controls().Drive), Qt::Key_Up);
  QVERIFY(TestSite::Agree(*window, site.fs, "C:\\web"));
  QCOMPARE(Files(*window), (Names{"a..html", "index.html"}));
  User(window->controls().Drive)->setFocus();
  QTest::keyClick(User(window->controls().Drive), Qt::Key_Down);
  QCOMPARE(window->controls().Drive->Drive(), std::string("c:"));
  QVERIFY(TestSite::Agree(*window, site.fs, "C:\\web"));
  QCOMPARE(QApplication::focusWidget(), window->controls().ex);
}

void FaultsTest::badSettingsFiles_data() {
  QTest::addColumn<QByteArray>("file");
  QTest::addColumn<bool>("refused");
  QTest::addColumn<QByteArray>("directory");  // empty: any, as long as the four agree
  QTest::addColumn<QByteArray>("stored");     // empty: the file is left as it was
  const auto row = [](const char* name, const std::string& file, bool refused,
                      const char* directory, const std::string& stored) {
    QTest::newRow(name) << QByteArray::fromStdString(file) << refused << QByteArray(directory)
                        << QByteArray::fromStdString(stored);
  };
  const std::string language = locale::UserLanguage();
  row("empty", "", false, "C:\\web", language + "\r\nhtml\r\nC:\\web\r\nC:\\\r\n");
  row("one line", "English", false, "C:\\web", "English\r\nhtml\r\nC:\\web\r\nC:\\\r\n");
  row("ten lines", "English\r\nhtm\r\nC:\\web\\sub\r\nC:\\\r\n5\r\n6\r\n7\r\n8\r\n9\r\n10\r\n",
      false, "C:\\web\\sub", "English\r\nhtm\r\nC:\\web\\sub\r\nC:\\\r\n");
  row("binary junk", "\x00\xff\x01\r\n\x02\x00\r\n\xff:\\\x00\x7f\r\n\x80\x81\r\n\xfe"s, false, "",
      "");
  row("unreadable", kEnglish, true, "C:\\web", "");
}

void FaultsTest::badSettingsFiles() {
  QFETCH(QByteArray, file);
  QFETCH(bool, refused);
  QFETCH(QByteArray, directory);
  QFETCH(QByteArray, stored);
  TestSite site;
  site.WriteSettings(file.toStdString());
  if (refused) site.faulty.Refuse("C:\\app\\!DorivazuzOze.txt");
  const auto window = site.OpenWindow();
  QVERIFY(Consistent(*window, site.fs));
  if (!directory.isEmpty()) QCOMPARE(window->fields().seekDir, directory.toStdString());
  QCOMPARE(QApplication::focusWidget(), window->controls().ex);
  QTest::keyClick(User(window->controls().ex), Qt::Key_Escape);
  QVERIFY(!window->isVisible());
  const std::string written = site.SettingsFile();
  if (!stored.isEmpty()) {
    QCOMPARE(written, stored.toStdString());
  } else if (refused) {
    QCOMPARE(written, file.toStdString());
  } else {
    // Whatever the junk was, the next start-up finds four lines and a usable directory.
    QCOMPARE(std::count(written.begin(), written.end(), '\r'), 4);
    QVERIFY(written.ends_with("\r\n" + window->fields().seekDir.substr(0, 3) + "\r\n"));
  }
}

void FaultsTest::hugeSettingsLineIsNeitherHeldNorApplied() {
  TestSite site;
  // A third line of 100 MB of NUL bytes: a sparse hole, then the fourth line behind it.
  const std::string head = "English\r\nhtml\r\n";
  const std::string tail = "\r\nC:\\\r\n";
  constexpr off_t kLine = 100 << 20;
  site.WriteSettings(head);
  const std::string path = site.c.HostPath("app/!DorivazuzOze.txt");
  QCOMPARE(truncate(path.c_str(), static_cast<off_t>(head.size()) + kLine), 0);
  {
    std::FILE* file = std::fopen(path.c_str(), "ab");
    QVERIFY(file != nullptr);
    std::fwrite(tail.data(), 1, tail.size(), file);
    std::fclose(file);
  }
  const long before = PeakResidentKilobytes();
  const auto window = site.OpenWindow();
  QVERIFY(PeakResidentKilobytes() - before < 50 * 1024);
  QVERIFY(Consistent(*window, site.fs));
  QVERIFY(window->fields().seekDir.size() < 100);
  QTest::keyClick(User(window->controls().ex), Qt::Key_Escape);
  QCOMPARE(site.SettingsFile(), "English\r\nhtml\r\n" + window->fields().seekDir + "\r\n" +
                                    window->fields().seekDir.substr(0, 3) + "\r\n");
}

void FaultsTest::settingsFileThatIsNoOrdinaryFile_data() {
  QTest::addColumn<int>("kind");
  QTest::newRow("FIFO without a writer") << 0;
  QTest::newRow("link to /dev/zero") << 1;
  QTest::newRow("directory") << 2;
}

void FaultsTest::settingsFileThatIsNoOrdinaryFile() {
  QFETCH(int, kind);
  TestSite site;
  const std::string path = site.c.HostPath("app/!DorivazuzOze.txt");
  if (kind == 0) QCOMPARE(mkfifo(path.c_str(), 0644), 0);
  if (kind == 1) QCOMPARE(symlink("/dev/zero", path.c_str()), 0);
  if (kind == 2) site.c.MakeDirectory("app/!DorivazuzOze.txt");
  // Reading a FIFO or the device would never end; neither is read, nor replaced.
  alarm(60);
  const auto window = site.OpenWindow();
  QVERIFY(TestSite::Agree(*window, site.fs, "C:\\web"));
  QCOMPARE(window->controls().ext->text(), QString("html"));
  QTest::keyClick(User(window->controls().ex), Qt::Key_Escape);
  alarm(0);
  QVERIFY(!window->isVisible());
  struct stat info;
  QCOMPARE(lstat(path.c_str(), &info), 0);
  QVERIFY(kind == 0   ? S_ISFIFO(info.st_mode)
          : kind == 1 ? S_ISLNK(info.st_mode)
                      : S_ISDIR(info.st_mode));
}

void FaultsTest::terminationSignalDuringAScan() {
  TestSite site;
  site.WriteSettings(kEnglish);
  SignalOnOpen signalling(site.fs, "logo.gif", SIGTERM);
  ui::Pagetally window(signalling, site.places);
  ui::CloseWithApplication(window, *qApp);
  window.show();
  QVERIFY(QTest::qWaitForWindowActive(&window));
  // The signal comes while the scan reads img/logo.gif; the scan runs to its end first.
  ClickFile(window, "index.html");
  QCOMPARE(Lines(window).size(), std::size_t(6));
  QCOMPARE(Lines(window).back(), std::string("Total size:  900 bytes"));
  QTRY_VERIFY(!window.isVisible());
  QCOMPARE(site.SettingsFile(), kEnglish);
  QCOMPARE(site.StoreCount(), 1);
}

}  // namespace pagetally::uitest

QTEST_MAIN(pagetally::uitest::FaultsTest)
#include "FaultsTest.moc"
