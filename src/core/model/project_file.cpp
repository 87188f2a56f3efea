#include "core/model/project_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "core/app/name_rules.h"
#include "core/model/doc_header.h"
#include "core/model/doc_types.h"
#include "core/model/read_error.h"
#include "core/model/safe_file_writer.h"
#include "core/model/tag_file.h"
#include "core/model/user_text.h"
#include "core/platform/prompter.h"

namespace tervalon {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kOpenError = "Error opening project file";
constexpr std::string_view kReadError = "Error reading project file";
constexpr std::string_view kLaterVersion = "This project requires a later version of the software";
constexpr std::string_view kUnknownTag = "Unknown tag in project file";
constexpr std::string_view kCreateDirError = "Cannot create project directory";
constexpr std::string_view kWriteError = "Error Writing To Project File";
constexpr std::string_view kNoProject = "Cannot find project for this file";
constexpr std::string_view kDeleteError = "Error deleting file";
constexpr std::string_view kSaveQuestion = "Project has changed, save now?";
constexpr std::string_view kProjectExists = "Error: A Project With That Name Already Exists";

constexpr std::array<std::string_view, ProjectMetadata::kCount> kMetadataTags = {
    "AREA",      "COMMENTS", "COUNTRY",  "DATES",     "DRIFTGEO", "FULLNAME", "INSTR",
    "INSTRCONF", "LANDUSE",  "MAGNORTH", "MAPCOORDS", "MONPER",   "MONTYPE",  "READINT",
    "REFERENCE", "SOILCOND", "SOLIDGEO", "SURVEYOR",  "SURVTYPE", "TRANSEP",  "WEATHER"};

int MetadataIndex(std::string_view tag) {
  auto it = std::find(kMetadataTags.begin(), kMetadataTags.end(), tag);
  return it == kMetadataTags.end() ? -1 : static_cast<int>(it - kMetadataTags.begin());
}

// Project files from Windows may be named ".SPR"; the folder holds one project either way.
bool IsProjectFileName(const fs::path& p) {
  std::string ext = p.extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  return ext == kProjectExtension;
}

// Directory entries sorted by name, so the document list (and the tree's section order) does not
// depend on how the file system happens to list a folder.
std::vector<fs::path> SortedEntries(const fs::path& dir) {
  std::vector<fs::path> entries;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(it->path());
  std::sort(entries.begin(), entries.end());
  return entries;
}

// Whether a directory entry is a document file of the folder holding it: a regular file, or a
// symbolic link whose final target is a regular file inside that folder (or below it). FIFOs,
// devices, folders and links leading elsewhere are not documents and are never opened.
bool IsDocumentFile(const fs::path& entry) {
  struct stat st {};
  if (::lstat(entry.c_str(), &st) != 0) return false;
  if (S_ISREG(st.st_mode)) return true;
  if (!S_ISLNK(st.st_mode)) return false;
  std::error_code ec;
  const fs::path real = fs::canonical(entry, ec);
  if (ec || ::stat(real.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const fs::path folder = fs::canonical(entry.parent_path().empty() ? fs::path(".") : entry.parent_path(), ec);
  if (ec) return false;
  auto [f, r] = std::mismatch(folder.begin(), folder.end(), real.begin(), real.end());
  return f == folder.end() && r != real.end();
}

// Whether `folder` already holds a project file (of any name: a folder holds one project).
bool HoldsProjectFile(const fs::path& folder) {
  for (const auto& entry : SortedEntries(folder)) {
    std::error_code ec;
    if (IsProjectFileName(entry) && fs::exists(fs::symlink_status(entry, ec))) return true;
  }
  return false;
}

bool SameDirectory(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (fs::equivalent(a, b, ec)) return true;
  return fs::absolute(a, ec).lexically_normal() == fs::absolute(b, ec).lexically_normal();
}
}  // namespace

// ---------------------------------------------------------------- metadata

const std::array<std::string_view, ProjectMetadata::kCount>& ProjectMetadata::Tags() {
  return kMetadataTags;
}

const std::string& ProjectMetadata::Get(std::string_view tag) const {
  static const std::string kEmpty;
  int i = MetadataIndex(tag);
  return i < 0 ? kEmpty : values_[static_cast<size_t>(i)];
}

bool ProjectMetadata::Set(std::string_view tag, std::string_view value) {
  int i = MetadataIndex(tag);
  if (i < 0) return false;
  values_[static_cast<size_t>(i)] = tag == "COMMENTS" ? StorableComment(value) : StorableValue(value);
  return true;
}

bool ProjectMetadata::IsTag(std::string_view tag) {
  return MetadataIndex(tag) >= 0;
}

void ProjectMetadata::Clear() {
  for (auto& v : values_) v.clear();
}

// ---------------------------------------------------------------- reading and writing

bool ProjectFile::AskSaveIfModified() {
  if (!modified_) return true;
  switch (prompter_->AskYesNoCancel(kSaveQuestion)) {
    case Answer::Cancel:
      return false;
    case Answer::Yes:
      // A failed save has shown its message; whatever was about to close must stay open.
      return SaveProject();
    default:
      return true;
  }
}

void ProjectFile::ClearProject() {
  open_ = 0;
  modified_ = 0;
  name_.clear();
  path_.clear();
  metadata_.Clear();
  docs_.clear();
}

bool ProjectFile::SaveProject() {
  if (!open_) return false;
  const fs::path& dir = options_.directory;
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) {
      prompter_->Message(kCreateDirError);
      return false;
    }
    SafeFileWriter::SyncFolder(dir.parent_path().empty() ? fs::path(".") : dir.parent_path());
  }
  TagFile f;
  if (!f.Open(path_, kProjectRoot, 'w')) {
    prompter_->Message(kWriteError);
    return false;
  }
  f.WriteElement("VERSION", FormatVersion(version_));
  f.WriteElement("PROJNAME", name_);
  options_.WriteOptionsSection(f);
  f.WriteSectionOpen("METADATA");
  f.WriteElement("AREA", metadata_.Get("AREA"));
  f.WriteSectionOpen("COMMENTS");
  f.WriteDataLine(metadata_.Get("COMMENTS"));
  f.WriteSectionClose("COMMENTS");
  for (std::string_view tag : kMetadataTags) {
    if (tag != "AREA" && tag != "COMMENTS") f.WriteElement(tag, metadata_.Get(tag));
  }
  f.WriteSectionClose("METADATA");
  if (!f.Close()) {
    prompter_->Message(kWriteError);
    return false;
  }
  modified_ = 0;
  return true;
}

// Reads everything after the root's open line; gives the failure message, or empty on success.
std::string_view ProjectFile::ReadProjectBody(TagFile& f, ReadError& error) {
  std::string name, value, comment;
  bool collecting = false;
  bool has_comment = false;
  for (;;) {
    switch (f.ReadTag(name, value)) {
      case TagKind::DocumentEnd:
        if (has_comment) metadata_.Set("COMMENTS", comment);
        return {};
      case TagKind::Error:
        SetReadError(&error, f, "a malformed or over-long line, or the file ends before </TERVALONPROJECT>");
        return kReadError;
      case TagKind::SectionOpen:
        if (name == "OPTIONS") {
          if (auto msg = options_.ReadOptionsSection(f); !msg.empty()) {
            SetReadError(&error, f, "the OPTIONS section is damaged");
            return msg;
          }
        } else if (name == "COMMENTS") {
          collecting = true;
          has_comment = true;
        }
        break;
      case TagKind::SectionClose:
        if (name == "COMMENTS") collecting = false;
        break;
      case TagKind::DataLine:
        if (collecting) {
          comment += value;
          if (!comment.empty() && comment.back() == '\r') comment.push_back('\n');
        }
        break;
      case TagKind::Element:
        if (name == "VERSION") {
          if (!ParseVersion(value, version_, true)) {
            SetReadError(&error, f, "VERSION " + value + " is not a version number");
            return kReadError;
          }
          if (IsNewer(version_)) {
            SetReadError(&error, f, "VERSION " + value);
            return kLaterVersion;
          }
        } else if (name == "PROJNAME") {
          name_ = value;
        } else if (name == "COMMENTS") {
          comment = value;
          has_comment = true;
        } else if (ProjectMetadata::IsTag(name)) {
          metadata_.Set(name, value);
        } else {
          SetReadError(&error, f, "<" + name + "> is no element of a project file");
          return kUnknownTag;
        }
        break;
      default:
        SetReadError(&error, f, "an unexpected line");
        return kReadError;
    }
  }
}

bool ProjectFile::OpenProject(const fs::path& path_in) {
  if (!AskSaveIfModified()) return false;
  std::error_code ec;
  const fs::path path = fs::absolute(path_in, ec);
  ClearProject();
  options_.directory = path.parent_path();
  TagFile f;
  if (!f.Open(path, kProjectRoot, 'r')) {
    ClearProject();
    prompter_->Message(kOpenError, ReadErrorDetail(path, OpenFailureCause(path, kProjectRoot)));
    return false;
  }
  ReadError error;
  if (auto msg = ReadProjectBody(f, error); !msg.empty()) {
    f.Close();
    ClearProject();
    prompter_->Message(msg, ReadErrorDetail(path, error));
    return false;
  }
  open_ = 1;
  path_ = path;
  f.Close();
  // Saves that were killed before their commit left their temporary files here.
  SafeFileWriter::RemoveStaleTempFiles(options_.directory);
  for (const auto& entry : SortedEntries(options_.directory)) AddFileToProject(entry);
  return true;
}

bool ProjectFile::NewProject(std::string_view name, FileVersion version, const OptionsBlock& app_options,
                             const fs::path& data_directory) {
  if (!AskSaveIfModified()) return false;
  // A folder left without its project file (a creation that was killed) may be created into;
  // an existing project is never overwritten.
  const fs::path directory = data_directory / std::string(name);
  if (HoldsProjectFile(directory)) {
    prompter_->Message(kProjectExists);
    return false;
  }
  ClearProject();
  name_ = name;
  open_ = 1;
  options_ = app_options;
  options_.directory = directory;
  path_ = options_.directory / (std::string(name) + std::string(kProjectExtension));
  version_ = version;
  SafeFileWriter::RemoveStaleTempFiles(options_.directory);
  if (!SaveProject()) {
    ClearProject();
    return false;
  }
  if (hooks_.add_recent_file) hooks_.add_recent_file(path_);
  return true;
}

bool ProjectFile::EnsureProjectOf(const fs::path& path) {
  std::error_code ec;
  const fs::path dir = fs::absolute(path, ec).parent_path();
  if (open_ && SameDirectory(dir, options_.directory)) return true;
  for (const auto& entry : SortedEntries(dir)) {
    if (IsProjectFileName(entry) && fs::is_regular_file(entry, ec)) {
      // The documents of the project being replaced cannot stay open without it.
      if (open_ && hooks_.close_all_documents && !hooks_.close_all_documents()) return false;
      const bool opened = OpenProject(entry);
      Refresh();
      return opened;
    }
  }
  prompter_->Message(kNoProject);
  return false;
}

// ---------------------------------------------------------------- the document list

void ProjectFile::AddFileToProject(const fs::path& path) {
  const DocTypeInfo* type = DocTypeOfPath(path.string());
  if (!type || !IsDocumentFile(path)) return;
  TagFile f;
  if (!f.Open(path, type->root, 'r')) return;
  DocList doc;
  doc.type = type->code;
  doc.path = path;
  DocHeader header;
  std::string tag, value;
  for (bool more = true; more;) {
    switch (f.ReadTag(tag, value)) {
      case TagKind::Element:
        if (header.Take(tag, value)) {
          if (tag == "PARENT") more = type->code == kGeoData;  // grids carry their size after the header
        } else if (type->code == kGeoData) {
          if (tag == "GRIDWIDTH")
            doc.grid_width = ParseInt16(value);
          else if (tag == "GRIDHEIGHT")
            doc.grid_height = ParseInt16(value);
          else if (tag == "READPERHUNIT")
            doc.read_per_h_unit = ParseInt16(value);
          else if (tag == "READPERVUNIT")
            doc.read_per_v_unit = ParseInt16(value);
        }
        break;
      case TagKind::SectionOpen:
      case TagKind::SectionClose:
        break;
      default:  // a data line, the document end, or the end of the file
        more = false;
        break;
    }
  }
  f.Close();
  doc.name = std::move(header.name);
  doc.parent = std::move(header.parent);
  if (doc.name.empty()) return;
  if (type->code != kGeoData) doc.read_per_h_unit = doc.read_per_v_unit = 0;
  docs_.push_back(std::move(doc));
}

void ProjectFile::AddEntry(int32_t type, std::string_view name, const fs::path& path, std::string_view parent,
                           int16_t grid_width, int16_t grid_height, int16_t read_per_h_unit, int16_t read_per_v_unit) {
  docs_.push_back(
      {type, std::string(name), path, std::string(parent), grid_width, grid_height, read_per_h_unit, read_per_v_unit});
}

const DocList* ProjectFile::FindEntry(std::string_view name) const {
  for (const auto& d : docs_)
    if (d.name == name) return &d;
  return nullptr;
}

DocList* ProjectFile::FindEntry(std::string_view name) {
  return const_cast<DocList*>(static_cast<const ProjectFile*>(this)->FindEntry(name));
}

std::string ProjectFile::ParentOf(std::string_view name) const {
  const DocList* d = FindEntry(name);
  return d ? d->parent : std::string();
}

size_t ProjectFile::FirstChild(std::string_view parent, int32_t type) const {
  for (size_t i = 0; i < docs_.size(); ++i)
    if (docs_[i].parent == parent && (type == 0 || docs_[i].type == type)) return i;
  return npos;
}

const DocList* ProjectFile::NextChild(size_t& position, std::string_view parent, int32_t type) const {
  if (position >= docs_.size()) {
    position = npos;
    return nullptr;
  }
  const DocList* current = &docs_[position];
  size_t next = npos;
  for (size_t i = position + 1; i < docs_.size(); ++i) {
    if (docs_[i].parent == parent && (type == 0 || docs_[i].type == type)) {
      next = i;
      break;
    }
  }
  position = next;
  return current;
}

void ProjectFile::RemoveEntry(std::string_view name) {
  auto it = std::find_if(docs_.begin(), docs_.end(), [&](const DocList& d) { return d.name == name; });
  if (it != docs_.end()) docs_.erase(it);
}

fs::path ProjectFile::DocumentPath(std::string_view name, int32_t type) const {
  const DocTypeInfo* t = DocTypeByCode(type);
  return options_.directory / (std::string(name) + std::string(t ? t->extension : std::string_view()));
}

bool ProjectFile::DeleteDocument(std::string_view name_in) {
  const std::string name(name_in);  // the entry holding `name_in` may go away below
  if (hooks_.close_document) hooks_.close_document(name);
  std::vector<std::string> children;
  for (const auto& d : docs_)
    if (d.parent == name) children.push_back(d.name);
  for (const auto& child : children) {
    if (!DeleteDocument(child)) return false;
  }
  const DocList* entry = FindEntry(name);
  if (!entry) return true;
  std::error_code ec;
  fs::remove(entry->path, ec);
  if (ec) {
    // The document stays, so its parent must stay too: report the failure upwards.
    prompter_->Message(kDeleteError);
    return false;
  }
  RemoveEntry(name);
  Refresh();
  return true;
}

namespace {
// Copies the document file `in` to `out`, replacing every line that begins "<NAME>" by the line
// `name_line`; every other byte is copied unchanged. Streams, so no line is ever held whole.
bool CopyRenamed(int in, SafeFileWriter& out, std::string_view name_line) {
  constexpr std::string_view kPrefix = "<NAME>";
  enum class State { LineStart, Copy, Skip } state = State::LineStart;
  std::string pending;  // the start of a line while it may still become "<NAME>"
  std::string chunk(1 << 16, '\0');
  for (;;) {
    ssize_t n = ::read(in, chunk.data(), chunk.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) break;
    std::string_view data(chunk.data(), static_cast<size_t>(n));
    while (!data.empty()) {
      if (state == State::LineStart) {
        pending.push_back(data.front());
        data.remove_prefix(1);
        if (pending == kPrefix) {
          if (!out.Write(name_line)) return false;
          pending.clear();
          state = State::Skip;
        } else if (pending.back() == '\n' || kPrefix.substr(0, pending.size()) != pending) {
          if (!out.Write(pending)) return false;
          state = pending.back() == '\n' ? State::LineStart : State::Copy;
          pending.clear();
        }
        continue;
      }
      const size_t lf = data.find('\n');
      const size_t take = lf == std::string_view::npos ? data.size() : lf + 1;
      if (state == State::Copy && !out.Write(data.substr(0, take))) return false;
      if (lf != std::string_view::npos) state = State::LineStart;
      data.remove_prefix(take);
    }
  }
  return out.Write(pending);
}
}  // namespace

bool ProjectFile::RenameFile(std::string_view old_name_in, std::string_view new_name) {
  const std::string old_name(old_name_in);
  const DocList* entry = FindEntry(old_name);
  // The new name becomes a file name and a stored value: it must keep the document-name rule,
  // and it must not take the name or the file of another document.
  if (!entry || !IsValidDocumentName(new_name) || FindEntry(new_name)) return false;
  const fs::path old_path = entry->path;
  const std::string ext = old_path.string().size() >= 4 ? old_path.string().substr(old_path.string().size() - 4) : "";
  const fs::path new_path = options_.directory / (std::string(new_name) + ext);
  std::error_code ec;
  if (new_path == old_path || fs::exists(fs::symlink_status(new_path, ec))) return false;

  // Only a regular file is read, and opening it must not wait on a FIFO or a device.
  const int in = ::open(old_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (in < 0) return false;
  struct stat st {};
  if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(in);
    return false;
  }
  if (hooks_.close_document) hooks_.close_document(old_name);
  SafeFileWriter out;
  bool ok = out.Open(new_path);
  if (ok) out.SetPermissions(st.st_mode);  // a private document stays private under its new name
  if (ok) ok = CopyRenamed(in, out, "<NAME>" + std::string(new_name) + "</NAME>\r\n");
  ::close(in);
  if (!ok || !out.Commit()) return false;  // the writer leaves nothing behind
  // Two files of one document would both be listed: without the old one gone, undo the copy.
  if (!fs::remove(old_path, ec) && ec) {
    fs::remove(new_path, ec);
    return false;
  }
  RemoveEntry(old_name);
  AddFileToProject(new_path);
  Refresh();
  return true;
}

}  // namespace tervalon
