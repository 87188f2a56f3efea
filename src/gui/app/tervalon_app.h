#pragma once
// The application object: settings, document templates, recent projects and the main frame.
// Created once after the QApplication; tests create their own with a settings file of theirs.
// It is the context every document is given: the frame's project, the options, the clock, the
// internal clipboard and the open documents.

#include <QObject>
#include <QStringList>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/model/options_block.h"
#include "core/platform/clock.h"
#include "gui/model/doc_context.h"

namespace tervalon {
class SettingsStore;
struct ViewClipboard;
}  // namespace tervalon

namespace tervalon::gui {

class CDocTemplate;
class CMainFrame;
class CTervalonDoc;

class CTervalonApp : public QObject, public DocContext {
  Q_OBJECT
 public:
  static constexpr int kRecentFiles = 4;

  // `store` holds the user's settings; `fallback_data_directory` is used when none is stored.
  CTervalonApp(SettingsStore& store, std::filesystem::path fallback_data_directory);
  ~CTervalonApp() override;

  // Loads the settings, registers the templates, creates the main frame and opens the file named
  // by `arguments` (the command line without the program name). False ends the program.
  bool InitInstance(const QStringList& arguments);

  void LoadSettings();
  void SaveSettings();
  OptionsBlock& Options() { return options_; }
  const std::filesystem::path& DataDirectory() const { return options_.directory; }

  CMainFrame* Frame() const { return frame_.get(); }
  CDocTemplate* TemplateOf(int code) const;
  const std::vector<std::unique_ptr<CDocTemplate>>& Templates() const { return templates_; }

  // A project file (".spr" in any case) opens the project; other files open as documents by extension.
  bool OpenDocumentFile(const std::filesystem::path& path);
  // The main frame's "Open...": exact extension; projects are refused with a message.
  CTervalonDoc* OpenByExtension(const std::filesystem::path& path);
  CTervalonDoc* FindOpenDocument(const std::string& name, int code = 0) const override;
  // Open documents whose project parent is `name`; `after` continues from a previous result.
  CTervalonDoc* FindOpenChild(const std::string& name, int code = 0, const CTervalonDoc* after = nullptr) const;
  std::vector<CTervalonDoc*> OpenDocuments() const override;

  QStringList RecentFiles() const { return recent_; }
  void AddRecentFile(const std::filesystem::path& path);
  void RemoveRecentFile(const QString& path);

  void ShowAbout();

  // ---- the documents' context
  ProjectFile& Project() override;
  Prompter& Prompt() override;
  const OptionsBlock& AppOptions() const override { return options_; }
  // The internal clipboard: what "Copy" took from a view; null while nothing was copied.
  ViewClipboard* Clipboard() const override { return clipboard_.get(); }
  void SetClipboard(std::unique_ptr<ViewClipboard> clipboard) override;
  // The time and file times that map composition goes by; tests set a clock of their own (null
  // restores the system's).
  const Clock& AppClock() const override { return clock_ ? *clock_ : system_clock_; }
  void SetClock(const Clock* clock) { clock_ = clock; }
  QWidget* DialogParent() const override;
  SettingsStore* Settings() const override { return &store_; }
  void ProjectChanged() override;

 signals:
  void RecentFilesChanged();

 private:
  void RegisterTemplates();
  void LoadRecentFiles();
  void SaveRecentFiles();

  SettingsStore& store_;
  std::filesystem::path fallback_;
  OptionsBlock options_;
  std::vector<std::unique_ptr<CDocTemplate>> templates_;
  QStringList recent_;
  std::unique_ptr<ViewClipboard> clipboard_;
  SystemClock system_clock_;
  const Clock* clock_ = nullptr;
  std::unique_ptr<CMainFrame> frame_;
};

}  // namespace tervalon::gui
