// SPDX-License-Identifier: MIT
#include <QCloseEvent>
#include <cstdio>

#include "refs/ConfiguredScan.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "ui/Pagetally.h"

namespace pagetally::ui {

Pagetally::Pagetally(fs::FileSystem& fileSystem, settings::SettingsLocation places, QWidget* parent)
    : QWidget(parent),
      fs_(fileSystem),
      places_(std::move(places)),
      scan_(std::make_unique<refs::ConfiguredScan>(fs_, refs::ScanSetup{})) {
  SetUpWindow();
  CreateControls();
  SetTabOrder();
  LinkCaptions();
  ConnectEvents();
}

Pagetally::~Pagetally() = default;

void Pagetally::closeEvent(QCloseEvent* event) {
  Form_Unload();
  event->accept();
}

void Pagetally::Form_Unload() {
  // Before start-up nothing was loaded, and writing the empty fields would lose the
  // settings of the previous run.
  if (unloaded_ || !activated_) return;
  unloaded_ = true;
  StoreSettings();
}

void Pagetally::Leave_Click() {
  close();
}

void Pagetally::ex_KeyPress(int KeyAscii) {
  constexpr int kEscape = 27;
  if (KeyAscii == kEscape) close();
}

settings::SettingsLocation Pagetally::SettingsPlaces() const {
  settings::SettingsLocation places = places_;
  places.applicationDirectory = dfDir;
  return places;
}

void Pagetally::LoadSettings() {
  const settings::Settings loaded = settings::LoadSettings(
      fs_, SettingsPlaces(), settings::DefaultSettings(fs_.CurrentDirectory()));
  lang = loaded.lang;
  extvalue = loaded.extvalue;
  seekDir = loaded.seekDir;
  tempDrive = loaded.tempDrive;
}

void Pagetally::StoreSettings() {
  const settings::StoreResult result =
      settings::StoreSettings(fs_, SettingsPlaces(), {lang, extvalue, seekDir, tempDrive});
  // The window closes all the same; the previous file, if any, is still whole.
  if (!result.ok()) {
    std::fprintf(stderr, "pagetally: %s\n", settings::StoreFailureMessage(result).c_str());
  }
}

}  // namespace pagetally::ui
