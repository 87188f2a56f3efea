/*
 * Creates, reads and writes preview files, and refills a preview's grid from its source. Creating
 * writes the file before the project entry is added; reopening makes sure of the project before it
 * reads the file. Neither touches a grid: the readings come from a separate rebuild, which looks
 * the source up in the project by name and takes it from an open document or from its file. The
 * steps report result values, which the message functions turn into the text to show.
 */
#include "core/display/preview_file.h"

#include <system_error>
#include <utility>

#include "core/app/name_rules.h"
#include "core/display/view_doc_model.h"
#include "core/model/doc_header.h"
#include "core/model/doc_types.h"
#include "core/model/options_block.h"
#include "core/model/project_file.h"
#include "core/model/read_error.h"
#include "core/model/tag_file.h"

namespace tervalon {

namespace {
constexpr std::string_view kNameTakenMessage = "Error: A File By That Name Already Exists";
}  // namespace

std::string_view PreviewReadMessage(PreviewReadResult result) {
  switch (result) {
    case PreviewReadResult::OpenFailed:
      return kPreviewOpenMessage;
    case PreviewReadResult::ReadFailed:
      return kPreviewReadMessage;
    default:
      return {};
  }
}

PreviewReadResult PreviewFile::Read(const std::filesystem::path& path, int default_grid_x_cells,
                                    int default_grid_y_cells, ReadError* error) {
  TagFile file;
  if (!file.Open(path, kPreviewRoot, 'r')) {
    if (error) *error = OpenFailureCause(path, kPreviewRoot);
    return PreviewReadResult::OpenFailed;
  }
  // Everything is gathered in this local record and moved into the object only at the document's
  // end, so each failing return leaves the object as it was.
  PreviewFile read;
  DocHeader header;
  // The views point into the read buffer: a file of any length is passed over without a copy.
  std::string_view tag, value;
  for (;;) {
    switch (file.ReadTag(tag, value)) {
      case TagKind::Element:
        // The version is copied at once, not at the end like the name and parent, because a
        // DISPSETTINGS section further down is read with it.
        if (header.Take(tag, value)) read.version = header.version;
        break;
      case TagKind::SectionOpen:
        if (tag == "DISPSETTINGS" &&
            !read.settings.ReadSettingsSection(file, read.version, default_grid_x_cells, default_grid_y_cells, error))
          return PreviewReadResult::ReadFailed;  // the settings have said why
        break;                                   // any other section's lines are passed over one by one
      case TagKind::SectionClose:
      case TagKind::DataLine:
        break;
      case TagKind::DocumentEnd:
        read.name = std::move(header.name);
        read.parent = std::move(header.parent);
        *this = std::move(read);
        return PreviewReadResult::Ok;
      default:
        SetReadError(error, file, "a malformed or over-long line, or the file ends before </TERVALONPREVIEW>");
        return PreviewReadResult::ReadFailed;
    }
  }
}

PreviewReadResult PreviewFile::Read(const std::filesystem::path& path, const OptionsBlock& project_options,
                                    ReadError* error) {
  return Read(path, project_options.DefaultGridXCells(), project_options.DefaultGridYCells(), error);
}

// The parent written is the argument; the member `parent` is not looked at.
bool PreviewFile::Write(const std::filesystem::path& path, std::string_view parent_name) const {
  TagFile file;
  if (!file.Open(path, kPreviewRoot, 'w')) return false;
  file.WriteHeader(name, std::string(parent_name));
  settings.WriteSettingsSection(file);
  return file.Close();  // false when any line was refused or a write failed; the old file stays
}

PreviewReadResult OpenPreviewFile(ProjectFile& project, const std::filesystem::path& path, PreviewFile& preview,
                                  ReadError* error) {
  // The project has to be open before the read, which takes its default grid sizes from the
  // project's options.
  if (!project.EnsureProjectOf(path) || !project.IsOpen()) return PreviewReadResult::NoProject;
  return preview.Read(path, project.Options(), error);
}

std::string PreviewName(std::string_view source) {
  // With 30 characters for a name and 4 for the suffix, 26 are left for the source. Two sources
  // that share their first 26 characters therefore get the same preview name, and CreatePreview
  // refuses the second with NameTaken.
  const size_t room = kMaxDocumentName - kPreviewSuffix.size();
  return std::string(source.substr(0, room)) + std::string(kPreviewSuffix);
}

const DocList* FindPreviewOf(const ProjectFile& project, std::string_view source) {
  for (const DocList& d : project.Documents())
    if (d.type == kPreview && d.parent == source) return &d;
  return nullptr;
}

std::vector<std::string> PreviewSources(const ProjectFile& project) {
  std::vector<std::string> out;
  for (const DocList& d : project.Documents()) {
    // Documents with a parent are left out of the list here; CreatePreview itself tests only the
    // type.
    if (!d.parent.empty() || (d.type != kGeoData && d.type != kMap)) continue;
    if (!FindPreviewOf(project, d.name)) out.push_back(d.name);
  }
  return out;
}

std::string_view PreviewResultMessage(PreviewResult result) {
  switch (result) {
    case PreviewResult::NameTaken:
      return kNameTakenMessage;
    case PreviewResult::WriteFailed:
      return kPreviewWriteMessage;
    default:
      return {};
  }
}

PreviewResult CreatePreview(ProjectFile& project, std::string_view source_in, PreviewFile& preview) {
  // Copied because the caller's view may point into `preview`, for example at its parent, and
  // `preview` is reset below while the source name is still needed.
  const std::string source(source_in);
  const DocList* entry = project.FindEntry(source);
  if (!entry) return PreviewResult::NoSuchSource;
  if (entry->type != kGeoData && entry->type != kMap) return PreviewResult::WrongType;
  if (FindPreviewOf(project, source)) return PreviewResult::HasPreview;
  // A second entry of one name would make both documents unreachable by name.
  const std::string name = PreviewName(source);
  // The project's own name counts as taken too.
  if (name == project.Name() || project.FindEntry(name)) return PreviewResult::NameTaken;
  // All refusals come before this point and leave `preview` alone; from here on it is overwritten,
  // even when the write then fails.
  preview = PreviewFile();
  ApplyNewViewDefaults(project, preview.settings);
  preview.name = name;
  preview.parent = source;
  const std::filesystem::path path = project.DocumentPath(name, kPreview);
  if (!preview.Write(path, source)) return PreviewResult::WriteFailed;
  // Added last, so that a failed write leaves no entry for a file that was not written.
  project.AddEntry(kPreview, name, path, source, 0, 0, 0, 0);
  return PreviewResult::Ok;
}

std::string_view RebuildResultMessage(RebuildResult result) {
  switch (result) {
    case RebuildResult::NoSource:
      return kPreviewNoSourceMessage;
    case RebuildResult::GridUnreadable:
      return ViewResultMessage(ViewResult::GridUnreadable);
    case RebuildResult::MapUnreadable:
      return ViewResultMessage(ViewResult::MapUnreadable);
    case RebuildResult::MapTooLarge:
      return ViewResultMessage(ViewResult::MapTooLarge);
    default:
      return {};
  }
}

RebuildResult RebuildPreviewGrid(const ProjectFile& project, std::string_view source, const OpenSource& open,
                                 bool load_allowed, const Clock& clock, DataGrid& grid, DisplaySettings& settings,
                                 std::vector<std::string>* unreadable) {
  // Cleared before any return, so a list from an earlier rebuild is not taken for this one's.
  if (unreadable) unreadable->clear();
  const DocList* entry = project.FindEntry(source);
  if (!entry || (entry->type != kGeoData && entry->type != kMap)) return RebuildResult::NoSource;
  // Only the pointer that matches the entry's type counts: a map source with just `open.grid` set
  // is not open.
  const bool is_open = entry->type == kGeoData ? open.grid != nullptr : open.map != nullptr;
  if (!is_open && !load_allowed) return RebuildResult::NotOpen;
  // The pointer of the other type is passed as null. Both are null when the source is not open,
  // which gets this far only when loading is allowed.
  switch (FillGridFromSource(project, source, entry->type == kGeoData ? open.grid : nullptr,
                             entry->type == kMap ? open.map : nullptr, clock, grid, unreadable)) {
    case ViewResult::Ok:
      break;
    case ViewResult::GridUnreadable:
      return RebuildResult::GridUnreadable;
    case ViewResult::MapUnreadable:
      return RebuildResult::MapUnreadable;
    case ViewResult::MapTooLarge:
      return RebuildResult::MapTooLarge;
    default:
      return RebuildResult::NoSource;
  }
  // Has to follow the fill, since the bounds are worked out from the new readings; the colours are
  // marked stale here when AutoRange gives true.
  if (grid.AutoRange(settings)) grid.colours_stale = 1;
  return RebuildResult::Filled;
}

}  // namespace tervalon
