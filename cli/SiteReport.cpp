#include "cli/SiteReport.h"

#include <filesystem>
#include <ostream>
#include <string>
#include <system_error>

#include "cli/ReportCommand.h"
#include "platform/fs/LookupSession.h"
#include "platform/locale/UserLanguage.h"
#include "scan/NumberText.h"
#include "site/SiteDocuments.h"
#include "site/SiteSummary.h"
#include "site/WorkerPool.h"

namespace pagetally::cli {
namespace {

constexpr std::size_t kListedPages = 10;
constexpr std::size_t kListedFiles = 10;

// The words of the site report in one language.
struct SiteTexts {
  std::string_view separator;  // page, this, entries, files, absent, absent words, bytes
  std::string_view files;
  std::string_view absent;
  std::string_view bytes;
  std::string_view gzip;  // ", gzip", then the number text
  std::string_view br;
  std::string_view listFull;  // the page's work list was full
  std::string_view pageCount;
  std::string_view heaviest;
  std::string_view shared;
  std::string_view pagesWord;   // shared file, separator, count, this, length, bytes
  std::string_view overBudget;  // this, budget, bytes, count, pages
  std::string_view pages;
};

constexpr SiteTexts kEnglish{" : ",
                             " files,",
                             " absent,",
                             " bytes",
                             ", gzip",
                             ", br",
                             ", list full",
                             "Pages: ",
                             "Heaviest pages:",
                             "Files most pages pull in:",
                             " pages,",
                             "Over the budget of",
                             " pages"};
constexpr SiteTexts kRussian{" : ",
                             " файлов,",
                             " отсутствует,",
                             " байт",
                             ", gzip",
                             ", br",
                             ", список полон",
                             "Страниц: ",
                             "Самые тяжёлые страницы:",
                             "Файлы, которые подключает больше всего страниц:",
                             " страниц,",
                             "Сверх бюджета в",
                             " страниц"};

const SiteTexts& SiteTextsFor(std::string_view lang) {
  return lang == "Russian" ? kRussian : kEnglish;
}

site::PageColumn ColumnOf(ReportArguments::BudgetColumn column) {
  switch (column) {
    case ReportArguments::BudgetColumn::Gzip:
      return site::PageColumn::Gzip;
    case ReportArguments::BudgetColumn::Br:
      return site::PageColumn::Br;
    case ReportArguments::BudgetColumn::Raw:
      break;
  }
  return site::PageColumn::Raw;
}

// A host path below the site folder as "/"-separated path from it; others as they are.
std::string ShownHostPath(const std::string& hostPath, const std::string& siteHostPath) {
  const std::string prefix = siteHostPath.ends_with('/') ? siteHostPath : siteHostPath + "/";
  return hostPath.starts_with(prefix) ? hostPath.substr(prefix.size()) : hostPath;
}

std::string PageLine(const site::SitePage& page, const SiteTexts& words) {
  std::string line = page.document->shown;
  line += words.separator;
  line += scan::IntegerText(page.entries);
  line += words.files;
  line += scan::IntegerText(page.absent);
  line += words.absent;
  line += scan::IntegerText(page.total);
  line += words.bytes;
  if (page.gzipTotal) line += std::string(words.gzip) + scan::IntegerText(*page.gzipTotal);
  if (page.brTotal) line += std::string(words.br) + scan::IntegerText(*page.brTotal);
  if (page.turnedAway > 0) line += words.listFull;
  return line;
}

std::string TotalLine(const site::SitePage& page, std::uint64_t total, const SiteTexts& words) {
  return "   " + page.document->shown + std::string(words.separator) + scan::IntegerText(total) +
         std::string(words.bytes);
}

int UsageError(std::ostream& err, const std::string& message) {
  err << "pagetally-report: " << message << '\n';
  return kExitUsage;
}

}  // namespace

int RunSiteReport(const ReportArguments& arguments, fs::FileSystem& fileSystem,
                  const site::FileSystemFactory& makeFileSystem, std::ostream& out,
                  std::ostream& err) {
  const std::string& given = *arguments.site;
  // The host is asked through the file system, as for a document: what is there, then the
  // folder as a drive path.
  const fs::HostFileLookup lookup = fileSystem.LookUpHostFile(given);
  if (lookup.error == fs::FsError::NotFound) {
    return UsageError(err, "'" + given + "' does not exist");
  }
  if (lookup.ok()) return UsageError(err, "'" + given + "' is not a folder");
  if (lookup.error != fs::FsError::NotAFile) {
    return UsageError(err, "cannot access '" + given + "': " + lookup.hostReason);
  }
  std::error_code ec;
  const std::string folder = std::filesystem::absolute(given, ec).lexically_normal().string();
  const fs::FsResult<std::string> drivePath =
      ec ? fs::FsResult<std::string>(fs::FsError::NotFound) : fileSystem.ToDrivePath(folder);
  if (!drivePath) return UsageError(err, "cannot open the folder '" + folder + "'");
  const fs::FsResult<std::string> folderPath = fileSystem.FullDirectoryPath(drivePath.value);
  if (folderPath.error == fs::FsError::NotADirectory) {
    return UsageError(err, "'" + given + "' is not a folder");
  }
  if (!folderPath) return UsageError(err, "cannot open the folder '" + folder + "'");
  const fs::FsResult<std::string> siteHost = fileSystem.ToHostPath(folderPath.value);

  std::vector<site::SiteDocument> documents;
  {
    // One session for the whole listing reads each folder once for all the extensions.
    // The look at each document is left to the workers, which share it out.
    const fs::LookupSession session(fileSystem);
    documents = site::ListSiteDocuments(fileSystem, folderPath.value, arguments.extensions);
  }
  site::SiteScanOptions options;
  options.lang = arguments.lang.value_or(locale::UserLanguage());
  options.workers = arguments.jobs.value_or(site::DefaultWorkerCount());
  options.encodings = arguments.compressed;
  options.extendedRules = arguments.refs == ReportArguments::Refs::Extended;
  const site::SiteScanResult site = site::ScanSite(documents, makeFileSystem, options);
  const std::vector<site::SitePage>& pages = site.pages;

  const SiteTexts& words = SiteTextsFor(options.lang);
  const std::vector<const site::SitePage*> heaviest = site::HeaviestFirst(pages);
  for (const site::SitePage* page : heaviest) out << PageLine(*page, words) << '\n';
  out << words.pageCount << scan::IntegerText(static_cast<std::uint64_t>(pages.size())) << '\n';
  if (!pages.empty()) {
    out << words.heaviest << '\n';
    for (std::size_t i = 0; i < heaviest.size() && i < kListedPages; ++i) {
      out << TotalLine(*heaviest[i], heaviest[i]->total, words) << '\n';
    }
  }
  const std::vector<site::SharedFile> shared = site::MostSharedFiles(site, kListedFiles);
  if (!shared.empty()) {
    out << words.shared << '\n';
    for (const site::SharedFile& file : shared) {
      out << "   " << ShownHostPath(file.hostPath, siteHost ? siteHost.value : folder)
          << words.separator << scan::IntegerText(static_cast<std::uint64_t>(file.pages))
          << words.pagesWord << scan::IntegerText(file.length) << words.bytes << '\n';
    }
  }

  int status = kExitDone;
  if (arguments.budget) {
    const site::PageColumn column = ColumnOf(arguments.budgetOn);
    std::vector<const site::SitePage*> over;
    for (const site::SitePage* page : heaviest) {
      if (site::PageTotal(*page, column) > *arguments.budget) over.push_back(page);
    }
    if (!over.empty()) {
      out << words.overBudget << scan::IntegerText(*arguments.budget) << words.bytes << ':'
          << scan::IntegerText(static_cast<std::uint64_t>(over.size())) << words.pages << '\n';
      for (const site::SitePage* page : over) {
        out << TotalLine(*page, site::PageTotal(*page, column), words) << '\n';
      }
      status = kExitOverBudget;
    }
  }
  out.flush();
  return status;
}

}  // namespace pagetally::cli
