#pragma once
// A project open in a temporary folder for the importer tests, and the context readers get.

#include <filesystem>
#include <string>

#include "core/imports/importer.h"
#include "core/model/options_block.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "support/temp_dir.h"

namespace tervalon::test {

class ImportProject {
 public:
  ImportProject() : project(prompter) {
    OptionsBlock app;
    ok = project.NewProject("Site", kProgramVersion, app, dir.path());
  }
  ImportContext Context() const { return {project, ImportRangeOf(project)}; }
  // The path of a fixture of tests/data/imports.
  static std::filesystem::path Fixture(const std::string& leaf) {
    return std::filesystem::path(TERVALON_TEST_DATA) / "imports" / leaf;
  }

  TempDir dir;
  RecordingPrompter prompter;
  ProjectFile project;
  bool ok = false;
};

}  // namespace tervalon::test
