#pragma once
// The open project: its name, options, metadata and the list of its documents. The list is not
// stored; it is rebuilt on every open from the headers of the files in the project folder.

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/numbers.h"
#include "core/model/options_block.h"

namespace tervalon {

class Prompter;
struct ReadError;

// One document of the project.
struct DocList {
  int32_t type = 0;
  std::string name;
  std::filesystem::path path;
  std::string parent;  // name of the document it was made from; empty for none
  int16_t grid_width = 0;
  int16_t grid_height = 0;
  int16_t read_per_h_unit = 1;
  int16_t read_per_v_unit = 1;
};

// The 21 descriptive strings of a project, by tag.
class ProjectMetadata {
 public:
  static constexpr int kCount = 21;
  static const std::array<std::string_view, kCount>& Tags();  // in the order they are written

  // The value stored under `tag`; empty for an unknown tag.
  const std::string& Get(std::string_view tag) const;
  // Stores `value` made storable (comments keep their lines). False for an unknown tag.
  bool Set(std::string_view tag, std::string_view value);
  static bool IsTag(std::string_view tag);
  void Clear();
  friend bool operator==(const ProjectMetadata&, const ProjectMetadata&) = default;

 private:
  std::array<std::string, kCount> values_;
};

// What the window layer does for the project: close an open document (without saving), close
// every open document before another project replaces this one (false when the user kept them),
// rebuild the project tree, remember a project in the recent-file list. Any may be left empty.
struct ProjectHooks {
  std::function<void(const std::string& name)> close_document;
  std::function<bool()> close_all_documents;
  std::function<void()> refresh_tree;
  std::function<void(const std::filesystem::path& project_file)> add_recent_file;
};

class ProjectFile {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  explicit ProjectFile(Prompter& prompter) : prompter_(&prompter) {}
  void SetHooks(ProjectHooks hooks) { hooks_ = std::move(hooks); }
  void SetPrompter(Prompter& prompter) { prompter_ = &prompter; }

  bool OpenProject(const std::filesystem::path& path);
  bool SaveProject();
  // Creates the project folder `data_directory`/`name` holding `name`.spr, with a copy of the
  // application's options. False when the user cancelled or the project could not be written.
  bool NewProject(std::string_view name, FileVersion version, const OptionsBlock& app_options,
                  const std::filesystem::path& data_directory);
  bool AskSaveIfModified();
  void ClearProject();
  bool EnsureProjectOf(const std::filesystem::path& path);

  void AddFileToProject(const std::filesystem::path& path);
  void AddEntry(int32_t type, std::string_view name, const std::filesystem::path& path, std::string_view parent,
                int16_t grid_width, int16_t grid_height, int16_t read_per_h_unit, int16_t read_per_v_unit);
  const DocList* FindEntry(std::string_view name) const;
  DocList* FindEntry(std::string_view name);
  std::string ParentOf(std::string_view name) const;
  // Children of `parent` (of `type`, or of any type when it is 0), in list order.
  size_t FirstChild(std::string_view parent, int32_t type) const;
  const DocList* NextChild(size_t& position, std::string_view parent, int32_t type) const;
  void RemoveEntry(std::string_view name);
  bool DeleteDocument(std::string_view name);
  bool RenameFile(std::string_view old_name, std::string_view new_name);

  // The file of a document of this project: project folder, name and the type's extension.
  std::filesystem::path DocumentPath(std::string_view name, int32_t type) const;

  bool IsOpen() const { return open_ != 0; }
  bool IsModified() const { return modified_ != 0; }
  void SetModified(bool m = true) { modified_ = m ? 1 : 0; }
  const std::string& Name() const { return name_; }
  const std::filesystem::path& Path() const { return path_; }
  const std::filesystem::path& Directory() const { return options_.directory; }
  FileVersion Version() const { return version_; }
  const OptionsBlock& Options() const { return options_; }
  OptionsBlock& Options() { return options_; }
  const ProjectMetadata& Metadata() const { return metadata_; }
  ProjectMetadata& Metadata() { return metadata_; }
  const std::vector<DocList>& Documents() const { return docs_; }

 private:
  std::string_view ReadProjectBody(class TagFile& file, ReadError& error);
  void Refresh() const {
    if (hooks_.refresh_tree) hooks_.refresh_tree();
  }

  Prompter* prompter_;
  ProjectHooks hooks_;
  int16_t open_ = 0;
  int32_t modified_ = 0;
  std::string name_;
  std::filesystem::path path_;
  FileVersion version_ = kProgramVersion;
  OptionsBlock options_;
  std::vector<DocList> docs_;
  ProjectMetadata metadata_;
};

}  // namespace tervalon
