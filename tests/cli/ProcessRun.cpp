// SPDX-License-Identifier: MIT
#include "tests/cli/ProcessRun.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <grp.h>

#include <cstdlib>
#include <stdexcept>

namespace pagetally::cli::testing {
namespace {

// Collects everything up to the end of the stream and closes the descriptor, so the caller must
// not use it again. A read error ends the loop as end of file does: on Linux a pseudo-terminal
// master reports EIO, not zero, once its other side is closed.
std::string ReadAll(int fd) {
  std::string text;
  char buffer[4096];
  for (;;) {
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count <= 0) break;
    text.append(buffer, static_cast<std::size_t>(count));
  }
  close(fd);
  return text;
}

}  // namespace

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workingDirectory,
                         const std::vector<std::pair<std::string, std::string>>& environment) {
  return RunProgram(program, args, workingDirectory, environment, ProcessSetup{});
}

ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args,
                         const std::string& workingDirectory,
                         const std::vector<std::pair<std::string, std::string>>& environment,
                         const ProcessSetup& setup) {
  int out[2];
  int err[2];
  if (pipe2(err, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
  switch (setup.output) {
    case ProcessSetup::Output::Pipe:
      if (pipe2(out, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
      break;
    case ProcessSetup::Output::Terminal: {
      // Raw mode turns output processing off, so a written "\n" does not arrive as "\r\n".
      termios raw{};
      cfmakeraw(&raw);
      if (openpty(&out[0], &out[1], nullptr, &raw, nullptr) != 0) {
        throw std::runtime_error("openpty failed");
      }
      // openpty takes no close-on-exec flag, so it is set afterwards. dup2 does not carry the flag
      // over, which is why the child's standard output survives execv while the originals close.
      fcntl(out[0], F_SETFD, FD_CLOEXEC);
      fcntl(out[1], F_SETFD, FD_CLOEXEC);
      break;
    }
    case ProcessSetup::Output::File:
      out[0] = -1;
      out[1] = open(setup.outputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (out[1] < 0) throw std::runtime_error("cannot open " + setup.outputFile);
      break;
  }
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  const pid_t child = fork();
  if (child < 0) throw std::runtime_error("fork failed");
  if (child == 0) {
    dup2(out[1], STDOUT_FILENO);
    dup2(err[1], STDERR_FILENO);
    for (const auto& [name, value] : environment) {
      if (value.empty()) {
        unsetenv(name.c_str());
      } else {
        setenv(name.c_str(), value.c_str(), 1);
      }
    }
    // A step that fails before the program starts has its own exit code: 126 here, 125 for the
    // user, 124 for the limits, 127 for execv. _exit skips the exit handlers and stream buffers
    // that fork copied from the parent.
    if (chdir(workingDirectory.c_str()) != 0) _exit(126);
    // Groups change before the user: once setuid has given up root, the process may no longer
    // change them.
    if (setup.userId &&
        (setgroups(0, nullptr) != 0 || setgid(*setup.userId) != 0 || setuid(*setup.userId) != 0)) {
      _exit(125);
    }
    const auto limit = [](int resource, std::optional<std::uint64_t> bytes) {
      const rlimit value{static_cast<rlim_t>(*bytes), static_cast<rlim_t>(*bytes)};
      return !bytes || setrlimit(resource, &value) == 0;
    };
    if (!limit(RLIMIT_AS, setup.addressSpaceBytes) || !limit(RLIMIT_STACK, setup.stackBytes)) {
      _exit(124);
    }
    // execv does not search PATH, and chdir has already run, so a relative program path is
    // resolved against workingDirectory.
    execv(program.c_str(), argv.data());
    _exit(127);
  }
  // The parent must drop its own write ends, or ReadAll would wait forever for an end of file.
  close(out[1]);
  close(err[1]);
  ProcessResult result;
  // The report can be long and its errors are one line, so reading the output first
  // cannot leave the child blocked on a full error pipe.
  if (out[0] >= 0) result.out = ReadAll(out[0]);
  result.err = ReadAll(err[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (WIFEXITED(status)) result.exitCode = WEXITSTATUS(status);
  return result;
}

}  // namespace pagetally::cli::testing
