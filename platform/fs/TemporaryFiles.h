// SPDX-License-Identifier: MIT
#pragma once

// The temporary files that a replacement writes before it renames them over the old file,
// and the clean-up of those that a killed process left behind.
//
// A temporary for "name" is called ".name.tmp<pid>-<counter>-<random>": a dot name, so
// that it never shows in the program's own lists, holding the id of the process that
// writes it, so that a later replacement can tell an abandoned one from one being written.

#include <sys/types.h>

#include <string>
#include <string_view>

namespace pagetally::fs {

std::string TemporaryNameFor(std::string_view name, pid_t process, unsigned counter,
                             unsigned random);

// The process id in `entry` when it is a temporary name for `name`, 0 otherwise.
pid_t TemporaryWriter(std::string_view name, std::string_view entry);

// Removes the temporaries for `name` in `hostDirectory` whose writing process has ended:
// ordinary files of this user, never a link, a directory or another user's file. A
// process id that the system has handed out again keeps its file, which is the safe side.
void RemoveAbandonedTemporaries(const std::string& hostDirectory, std::string_view name);

}  // namespace pagetally::fs
