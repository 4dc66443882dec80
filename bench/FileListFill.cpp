// SPDX-License-Identifier: MIT
// file-list-fill DIR PATTERN [RUNS]
//
// Times the window's file list filling itself with the files of host directory DIR that
// match PATTERN (the directory change's Refresh, on the offscreen platform), and prints
// the median of RUNS runs in seconds and the number of names listed.

#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/fs/LinuxFileSystem.h"
#include "ui/widgets/FileListBox.h"

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: file-list-fill DIR PATTERN [RUNS]\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 5;
  auto fileSystem = pagetally::fs::LinuxFileSystem::ForThisHost();
  const pagetally::fs::FsResult<std::string> path = fileSystem->ToDrivePath(argv[1]);
  if (!path) {
    std::fprintf(stderr, "file-list-fill: %s is on no drive\n", argv[1]);
    return 2;
  }
  pagetally::widgets::FileListBox list(*fileSystem);
  std::vector<double> seconds;
  for (int run = 0; run < runs; ++run) {
    const auto start = std::chrono::steady_clock::now();
    list.SetPath(path.value);
    list.SetPattern(argv[2]);
    list.Refresh();
    seconds.push_back(
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  }
  std::sort(seconds.begin(), seconds.end());
  std::printf("%.6f %d\n", seconds[seconds.size() / 2], list.ListCount());
  return 0;
}
