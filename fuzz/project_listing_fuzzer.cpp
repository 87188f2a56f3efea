// The document list of a project: each document file's header, read when the project opens.
// The input is written beside a sound project file under the extension of the document type its
// first line names (a geophysics data file when it names none), then the list is made into the
// project tree, where parents may name each other in a loop.
#include <string_view>

#include "core/app/project_tree.h"
#include "core/model/doc_types.h"
#include "core/model/options_block.h"
#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const auto dir = [] {
    const auto d = tervalon::fuzz::SubDir("listing");
    tervalon::SilentPrompter prompter;
    tervalon::ProjectFile project(prompter);
    if (!project.NewProject("Fuzz", tervalon::kProgramVersion, tervalon::OptionsBlock(), d)) std::abort();
    return d / "Fuzz";
  }();
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const tervalon::DocTypeInfo* type = tervalon::DocTypeByCode(tervalon::kGeoData);
  for (const auto& t : tervalon::DocTypes()) {
    if (bytes.size() > t.root.size() + 1 && bytes[0] == '<' && bytes.substr(1, t.root.size()) == t.root &&
        bytes[t.root.size() + 1] == '>')
      type = &t;
  }
  const auto path = dir / ("Doc" + std::string(type->extension));
  tervalon::fuzz::WriteBytes(path, data, size);

  tervalon::SilentPrompter prompter;
  tervalon::ProjectFile project(prompter);
  const bool opened = project.OpenProject(dir / "Fuzz.spr");
  std::error_code ec;
  std::filesystem::remove(path, ec);
  if (!opened) std::abort();  // the project file itself is sound
  (void)tervalon::BuildProjectTree(project);
  return 0;
}
