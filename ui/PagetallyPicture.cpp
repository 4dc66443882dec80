// SPDX-License-Identifier: MIT
// The result list's "Save as a picture": the HTML report of the last scan, from report/.

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QProcess>
#include <fstream>

#include "refs/ConfiguredScan.h"
#include "report/DocumentReport.h"
#include "report/ReportWriter.h"
#include "ui/InterfaceTexts.h"
#include "ui/Pagetally.h"

namespace pagetally::ui {

bool Pagetally::WritePicture(const std::string& hostPath) const {
  if (scannedDir_.empty() || scan_->Scan().Records().empty()) return false;
  report::DocumentReportOptions options;
  options.typeSignatures = true;
  // The window's list holds the report lines; the page shows the records alone.
  const report::DocumentReport page =
      report::BuildDocumentReport(*scan_, {}, scannedDir_, lang, fs_, options);
  std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
  report::WriterFor(report::ReportFormat::Html).WriteDocument(page, out);
  out.close();
  return !out.fail();
}

void Pagetally::SavePicture() {
  if (scannedDir_.empty()) return;
  const InterfaceTexts* texts = InterfaceTextsFor(lang);
  const QString title = QString::fromUtf8(texts ? texts->savePicture : "Save as a picture…");
  const fs::FsResult<std::string> folder = fs_.ToHostPath(scannedDir_);
  const std::string document(scan_->Scan().Records().front().entry);
  const QString suggested =
      QDir(folder ? QString::fromStdString(folder.value) : QDir::homePath())
          .filePath(QFileInfo(QString::fromStdString(document)).completeBaseName() +
                    "-weight.html");
  const QString chosen =
      QFileDialog::getSaveFileName(this, title, suggested, QStringLiteral("HTML (*.html *.htm)"));
  if (chosen.isEmpty()) return;
  if (!WritePicture(chosen.toStdString())) {
    QMessageBox::warning(this, title, QDir::toNativeSeparators(chosen));
    return;
  }
  // The path goes to xdg-open as one argument, never through a shell.
  QProcess::startDetached(QStringLiteral("xdg-open"), {chosen});
}

}  // namespace pagetally::ui
