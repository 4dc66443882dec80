// SPDX-License-Identifier: MIT
#include "cli/BuildFeatures.h"

#ifdef _WIN32
#include "platform/fs/Win32FileSystem.h"
#else
#include "platform/fs/LinuxFileSystem.h"
#endif

namespace pagetally::cli {

// Both macros must expand to constants for the `if constexpr`. The literals after it are joined by
// the preprocessor, so each line stands only in a build that lacks its feature.
std::string_view MissingFeaturesHelp() {
  if constexpr (PAGETALLY_WITH_BROTLI && PAGETALLY_WITH_SITE) return {};
  return "Not in this build (asking for it is bad usage, status 2):\n"
#if !PAGETALLY_WITH_BROTLI
         "  --compressed br, --budget-on br\n"
#endif
#if !PAGETALLY_WITH_SITE
         "  --site, --ext, --jobs\n"
#endif
      ;
}

// Brotli is tested before the site scan, so a command line that asks for both hears only of
// --compressed br.
std::optional<std::string> MissingFeature(const ReportArguments& arguments) {
  const auto missing = [](std::string_view what) {
    return std::string(what) + " is not in this build";
  };
  if (!PAGETALLY_WITH_BROTLI && arguments.compressed.br) return missing("--compressed br");
  if (!PAGETALLY_WITH_SITE && arguments.site) return missing("--site");
  return std::nullopt;
}

// The target is chosen at compile time, and the caller owns the object returned.
std::unique_ptr<fs::FileSystem> HostFileSystem() {
#ifdef _WIN32
  return fs::Win32FileSystem::ForThisProcess();
#else
  return fs::LinuxFileSystem::ForThisHost();
#endif
}

}  // namespace pagetally::cli
