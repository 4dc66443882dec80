// SPDX-License-Identifier: MIT
#pragma once

#include <string_view>
#include <vector>

#include "platform/fs/FileSystem.h"
#include "report/DocumentReport.h"

namespace pagetally::report {

// A site made on Windows works there and breaks on a server that compares names byte for
// byte and knows no "\". For every file found, this compares the reference as written with
// the names that its file really has on disk, component by component, and tells where the
// reference found its file only by ignoring letter case, through "\" separators, by the
// dropping of trailing dots and blanks, or as 8-bit bytes read in a legacy code page, with
// the spelling that works everywhere. It also lists the names on disk that differ only in
// letter case from a component that a reference leads through, since the reference could
// mean either of them.
//
// The findings come from the texts alone (the reference and the on-disk path that the
// file system resolved it to), so they hold whichever rules the name search follows.
// Only components that the reference itself spells are judged; a fault in the referrer's
// own path is its entry's finding. Sets model.audited and each entry's audit.
void AuditPortability(DocumentReport& model, const fs::FileSystem& fileSystem,
                      std::string_view seekDir);

// The same for the links of the document's files: whether a file or folder answers to
// each, and where one does, the same findings. Fills model.links; seekDir is current.
void AuditLinks(const std::vector<scan::LinkRecord>& links, DocumentReport& model,
                const fs::FileSystem& fileSystem, std::string_view seekDir);

}  // namespace pagetally::report
