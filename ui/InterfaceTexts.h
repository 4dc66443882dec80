// SPDX-License-Identifier: MIT
#pragma once

// The window's texts in Russian and in English: one table per language, eleven texts each,
// the three commands of the result list's context menu, and what assistive technology says
// of the controls that show no caption of their own or whose use is not plain to see.

#include <string_view>

namespace pagetally::ui {

struct InterfaceTexts {
  const char* sizes;        // heading of the result list
  const char* docs;         // heading of the file list
  const char* interface;    // the language button, always named in the other language
  const char* Leave;        // the exit button
  const char* url;          // the web address
  const char* help;         // the help box, one line that the box wraps
  const char* itshelp;      // heading of the help box
  const char* DirCap;       // heading of the directory list
  const char* DriveCap;     // heading of the drive list
  const char* ExtCap;       // caption of the extension box
  const char* caption;      // the window caption
  const char* copyLine;     // the result list's context menu: the selected line
  const char* copyReport;   // the result list's context menu: the whole report
  const char* savePicture;  // the result list's context menu: the report as a page
  // Accessible names of the controls without a caption; the lists and boxes with one are
  // named by it.
  const char* urlName;
  const char* Text2Name;
  const char* exName;  // the focus holder, named for what it does
  // Accessible descriptions.
  const char* DirsHelp;
  const char* HTMLsHelp;
  const char* SizesLHelp;
  const char* extHelp;
};

// The set that `lang` selects: "Russian" or "English", whole and with letter case. Null
// for any other text, which leaves the window's texts as they are.
const InterfaceTexts* InterfaceTextsFor(std::string_view lang);

}  // namespace pagetally::ui
