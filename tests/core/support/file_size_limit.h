#pragma once
// Runs a piece of code in a child process whose files may not grow beyond a size, so that a write
// past it fails with EFBIG (SIGXFSZ is ignored there): how the tests make a disk "full".

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

namespace tervalon::test {

// The child's exit code from `body` (which should end with _exit or return its code), or -1 when
// the child did not exit normally.
inline int RunWithFileSizeLimit(rlim_t bytes, const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid < 0) return -1;
  if (pid == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const struct rlimit limit { bytes, bytes };
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(body());
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tervalon::test
