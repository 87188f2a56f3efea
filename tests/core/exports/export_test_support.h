#pragma once
// Answers for the questions of an export, as a user would give them in the dialogs, and the small
// helpers the export tests share.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/exports/export_document.h"

namespace tervalon::test {

struct ScriptedChoices : ExportChoices {
  std::optional<DataOrder> order;  // nothing: the selector is cancelled
  std::optional<XyzOptions> xyz;
  std::function<bool(VrmlOptions&)> vrml;  // null: cancelled
  std::filesystem::path path;              // empty: the save dialog is cancelled
  std::vector<std::string> asked;
  SaveRequest request;
  DataOrder shown_order;
  std::optional<VrmlOptions> shown_vrml;
  std::vector<std::filesystem::path> viewed;

  bool ChooseOrder(DataOrder& o) override {
    asked.push_back("order");
    shown_order = o;
    if (!order) return false;
    o = *order;
    return true;
  }
  bool ChooseXyz(XyzOptions& o) override {
    asked.push_back("xyz");
    if (!xyz) return false;
    o = *xyz;
    return true;
  }
  bool ChooseVrml(VrmlOptions& o) override {
    asked.push_back("vrml");
    shown_vrml = o;
    return vrml && vrml(o);
  }
  bool ChoosePath(const SaveRequest& r, std::filesystem::path& p) override {
    asked.push_back("path");
    request = r;
    p = path;
    return !path.empty();
  }
  void ViewFile(const std::filesystem::path& p) override { viewed.push_back(p); }
};

inline std::vector<std::string> TextLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Runs a shell command; its exit code, with standard output and error in `output`.
inline int RunTool(const std::string& command, std::string* output = nullptr) {
  FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
  if (!pipe) return -1;
  std::string text;
  char buffer[4096];
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  const int status = ::pclose(pipe);
  if (output) *output = text;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tervalon::test
