// SPDX-License-Identifier: MIT
#pragma once

#include "platform/fs/FileSystem.h"

namespace pagetally::fs {

// Whether a file of `identity` last changed long enough ago that any later change gives it
// another identity. The host stamps changes with a clock that advances in ticks of a few
// milliseconds, so a file changed twice within one tick keeps its identity: what is
// remembered by identity beyond one scan is remembered only for settled files.
bool IsSettled(const FileIdentity& identity);

}  // namespace pagetally::fs
