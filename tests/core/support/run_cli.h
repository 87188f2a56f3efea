#pragma once
// Runs tervalon-cli with arguments and captures its exit code, standard output and error.

#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace tervalon::test {

struct CliResult {
  int code = -1;
  std::string out;
  std::string err;
};

inline std::string ShellQuote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// Runs tervalon-cli with `shell_args` appended to its command line as they stand (already quoted).
// With `timeout_seconds` > 0 the run is killed after that long and its code is then 137.
inline CliResult RunCliShell(const std::string& shell_args, int timeout_seconds = 0) {
  // A capture folder of its own: a test's TempDir must not be the same folder.
  std::string tmpl = (std::filesystem::temp_directory_path() / "tervalon-cli-XXXXXX").string();
  const std::filesystem::path capture = ::mkdtemp(tmpl.data());
  const std::string limit = timeout_seconds > 0 ? "timeout -s KILL " + std::to_string(timeout_seconds) + " " : "";
  const std::string cmd = limit + ShellQuote(TERVALON_CLI) + " " + shell_args + " >" +
                          ShellQuote((capture / "out").string()) + " 2>" + ShellQuote((capture / "err").string());
  int status = std::system(cmd.c_str());
  CliResult r;
  r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = ReadBytes(capture / "out");
  r.err = ReadBytes(capture / "err");
  std::filesystem::remove_all(capture);
  return r;
}

inline CliResult RunCli(const std::vector<std::string>& args, int timeout_seconds = 0) {
  std::string quoted;
  for (const auto& a : args) quoted += " " + ShellQuote(a);
  return RunCliShell(quoted, timeout_seconds);
}

}  // namespace tervalon::test
