/*
 * Starts the program, passes a file to be opened to the project or to the template for its
 * extension, and finds documents that are open. Start-up runs in a fixed order: settings,
 * templates, then the main frame, through which files are opened. The templates hold the open
 * documents, so searches walk them by type code, while the project is reached through the frame.
 * Project and the open functions therefore need the frame to exist. The recent files are kept in
 * memory and written to the settings store when the list changes.
 */
#include "gui/app/tervalon_app.h"

#include <unistd.h>
#include <QApplication>
#include <QMessageBox>

#include "core/app/app_settings.h"
#include "core/app/data_directory.h"
#include "core/display/view_doc_model.h"
#include "core/model/doc_types.h"
#include "core/model/numbers.h"
#include "core/model/project_file.h"
#include "core/platform/settings_store.h"
#include "gui/app/child_frame.h"
#include "gui/app/doc_template.h"
#include "gui/app/main_frame.h"
#include "gui/app/project_bar.h"
#include "gui/display/main_view_doc.h"
#include "gui/display/pview_doc.h"
#include "gui/gpr/bscan_doc.h"
#include "gui/gpr/channel_doc.h"
#include "gui/gridedit/res_data_doc.h"
#include "gui/imports/import_doc.h"
#include "gui/maps/map_doc.h"
#include "gui/model/tervalon_doc.h"
#include "gui/platform/qt_prompter.h"

namespace tervalon::gui {

namespace fs = std::filesystem;

namespace {
constexpr std::string_view kRecentSection = "Recent File List";

std::string Lower(std::string s) {
  // The cast matters: tolower is undefined for a negative char, which bytes above 127 can be.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
}  // namespace

CTervalonApp::CTervalonApp(SettingsStore& store, fs::path fallback_data_directory)
    : store_(store), fallback_(std::move(fallback_data_directory)) {}

CTervalonApp::~CTervalonApp() {
  // The frame goes while the templates and their documents still exist. reset() clears the pointer
  // before deleting the frame, so a ProjectChanged call during its destruction does nothing.
  frame_.reset();
  templates_.clear();
}

ProjectFile& CTervalonApp::Project() {
  return frame_->Project();
}

Prompter& CTervalonApp::Prompt() {
  return AppPrompter();
}

QWidget* CTervalonApp::DialogParent() const {
  return frame_.get();
}

void CTervalonApp::ProjectChanged() {
  // There is no frame yet while CMainFrame is being constructed, so a change reported then is
  // ignored.
  if (frame_) frame_->RebuildTree();
}

void CTervalonApp::LoadSettings() {
  options_.directory = ResolveDataDirectory(store_, fallback_, AppPrompter());
  std::error_code ec;
  // The error code form does not throw; if the folder cannot be entered, start-up goes on in the
  // old one.
  fs::current_path(options_.directory, ec);
  fs::path dir = options_.directory;
  tervalon::LoadSettings(store_, options_);
  options_.directory = dir;  // the resolved folder, whatever was stored
  LoadRecentFiles();
}

void CTervalonApp::SaveSettings() {
  tervalon::SaveSettings(store_, options_);
  SaveRecentFiles();
}

void CTervalonApp::RegisterTemplates() {
  // Clearing first keeps one template per code if this runs again, but it also destroys the
  // documents the old templates hold.
  templates_.clear();
  // Types whose documents do not exist yet have no template: opening such a file reports
  // "Error Opening File" rather than pretending.
  templates_.push_back(std::make_unique<CDocTemplate>(kGeoData, *this, [] { return std::make_unique<CResDataDoc>(); }));
  templates_.push_back(std::make_unique<CDocTemplate>(kPreview, *this, [] { return std::make_unique<CPViewDoc>(); }));
  templates_.push_back(std::make_unique<CDocTemplate>(kMap, *this, [] { return std::make_unique<CMapDoc>(); }));
  templates_.push_back(
      std::make_unique<CDocTemplate>(kMainView, *this, [] { return std::make_unique<CMainViewDoc>(); }));
  templates_.push_back(std::make_unique<CDocTemplate>(kImport, *this, [] { return std::make_unique<CImportDoc>(); }));
  templates_.push_back(std::make_unique<CDocTemplate>(kChannel, *this, [] { return std::make_unique<CChannelDoc>(); }));
  templates_.push_back(std::make_unique<CDocTemplate>(kBScan, *this, [] { return std::make_unique<GPRBScanDoc>(); }));
}

// Takes ownership and destroys the previous content, so a pointer obtained earlier from
// Clipboard() is no longer valid.
void CTervalonApp::SetClipboard(std::unique_ptr<ViewClipboard> clipboard) {
  clipboard_ = std::move(clipboard);
}

bool CTervalonApp::InitInstance(const QStringList& arguments) {
  // Closing the main window ends the program; the help window closes with it.
  QApplication::setQuitOnLastWindowClosed(true);
  LoadSettings();
  RegisterTemplates();
  frame_ = std::make_unique<CMainFrame>(*this);
  QApplication::setWindowIcon(CProjectBar::ImageIcon(0));
  for (const QString& arg : arguments) {
    if (arg.startsWith('-')) continue;  // platform options Qt did not take
    // Only the first argument that is not an option is opened. Its result is not checked: after a
    // failure the program starts without that document.
    OpenDocumentFile(fs::path(arg.toStdString()));
    break;
  }
  frame_->show();
  return true;
}

CDocTemplate* CTervalonApp::TemplateOf(int code) const {
  for (const auto& t : templates_)
    if (t->Code() == code) return t.get();
  return nullptr;
}

namespace {
// The detail of "Error Opening File": the file and why it has no document window.
std::string UnknownTypeDetail(const fs::path& path) {
  const std::string ext = path.extension().string();
  return path.filename().string() + ": " +
         (ext.empty() ? std::string("a file without an extension is no Tervalon document")
                      : "Tervalon has no document window for " + ext + " files");
}
}  // namespace

bool CTervalonApp::OpenDocumentFile(const fs::path& path) {
  const std::string s = path.string();
  // The last four characters, dot included, decide the type: "Site.SPR" gives ".spr" and opens as
  // a project.
  if (s.size() >= 4 && Lower(s.substr(s.size() - 4)) == kProjectExtension) return frame_->OpenProject(path);
  const DocTypeInfo* type = DocTypeByExtension(Lower(s.size() >= 4 ? s.substr(s.size() - 4) : s));
  CDocTemplate* t = type ? TemplateOf(type->code) : nullptr;
  if (!t) {
    AppPrompter().Message("Error Opening File", UnknownTypeDetail(path));
    return false;
  }
  return frame_->OpenDocument(*t, path) != nullptr;
}

CTervalonDoc* CTervalonApp::OpenByExtension(const fs::path& path) {
  const std::string s = path.string();
  // Unlike in OpenDocumentFile, the case is kept, and a path shorter than four characters has no
  // extension.
  const std::string ext = s.size() >= 4 ? s.substr(s.size() - 4) : std::string();
  if (ext == kProjectExtension) {
    AppPrompter().Message("Use \"Open Project\" to open projects");
    return nullptr;
  }
  const DocTypeInfo* type = DocTypeByExtension(ext);
  CDocTemplate* t = type ? TemplateOf(type->code) : nullptr;
  if (!t) {
    AppPrompter().Message("Error Opening File", UnknownTypeDetail(path));
    return nullptr;
  }
  return frame_->OpenDocument(*t, path);
}

std::vector<CTervalonDoc*> CTervalonApp::OpenDocuments() const {
  std::vector<CTervalonDoc*> out;
  // The result is ordered by type code and then by each template's own order; codes without a
  // template are skipped. FindOpenChild relies on this order staying the same between calls.
  for (int code = kGeoData; code <= kBScan; ++code) {
    if (CDocTemplate* t = TemplateOf(code))
      for (const auto& d : t->Documents()) out.push_back(d.get());
  }
  return out;
}

CTervalonDoc* CTervalonApp::FindOpenDocument(const std::string& name, int code) const {
  for (CTervalonDoc* d : OpenDocuments())
    if ((code == 0 || d->Type() == code) && d->Name() == name) return d;
  return nullptr;
}

CTervalonDoc* CTervalonApp::FindOpenChild(const std::string& name, int code, const CTervalonDoc* after) const {
  bool passed = after == nullptr;
  for (CTervalonDoc* d : OpenDocuments()) {
    // Skips everything up to and including `after`. If that document is no longer open, the search
    // ends with null.
    if (!passed) {
      passed = d == after;
      continue;
    }
    if ((code == 0 || d->Type() == code) && frame_->Project().ParentOf(d->Name()) == name) return d;
  }
  return nullptr;
}

void CTervalonApp::LoadRecentFiles() {
  recent_.clear();
  for (int i = 1; i <= kRecentFiles; ++i) {
    auto v = store_.GetString(kRecentSection, "File" + std::to_string(i));
    // Empty slots are skipped, so the list closes up: with only File1 and File3 filled, it has two
    // entries.
    if (v && !v->empty()) recent_ << QString::fromStdString(*v);
  }
}

// Writes all the slots, with empty text past the end of the list, so that a shortened list leaves
// no old entries in the store.
void CTervalonApp::SaveRecentFiles() {
  for (int i = 1; i <= kRecentFiles; ++i)
    store_.SetString(kRecentSection, "File" + std::to_string(i),
                     i <= recent_.size() ? recent_[i - 1].toStdString() : std::string());
}

void CTervalonApp::AddRecentFile(const fs::path& path) {
  std::error_code ec;
  // The absolute, normalised form makes different spellings of a path compare equal below.
  const QString p = QString::fromStdString(fs::absolute(path, ec).lexically_normal().string());
  // Removing before prepending moves a known file to the front: with A, B, C, D listed, adding C
  // gives C, A, B, D, while adding E drops D.
  recent_.removeAll(p);
  recent_.prepend(p);
  while (recent_.size() > kRecentFiles) recent_.removeLast();
  SaveRecentFiles();
  emit RecentFilesChanged();
}

void CTervalonApp::RemoveRecentFile(const QString& path) {
  // The path must match the stored text exactly; when nothing was removed, nothing is saved or
  // signalled.
  if (recent_.removeAll(path) == 0) return;
  SaveRecentFiles();
  emit RecentFilesChanged();
}

void CTervalonApp::ShowAbout() {
  QMessageBox::about(
      frame_.get(), "About Tervalon",
      QStringLiteral("<h3>Tervalon %1</h3>"
                     "<p>Processing of near-surface geophysical survey data for archaeology: earth resistance, "
                     "magnetometry and ground-penetrating radar.</p>"
                     "<p>Project file format version %1. Built with Qt %2.</p>")
          .arg(QString::fromStdString(FormatVersion(kProgramVersion)), QString::fromLatin1(qVersion())));
}

}  // namespace tervalon::gui
