/*
 * Takes one import from the choice of a file to finished documents. RunImport picks the file and
 * hands it to ImportFile, which collects the format's options, has the importer read into an
 * ImportOutput and lets CommitImport turn that into documents of the project. A stage that is
 * cancelled or fails ends the run with an empty list, and failures of the read and the commit go
 * through ShowImportFailure.
 */
#include "gui/imports/import_runner.h"

#include <QFileDialog>
#include <QStringList>

#include "core/model/project_file.h"
#include "core/platform/prompter.h"
#include "gui/imports/import_dialogs.h"

namespace tervalon::gui {

namespace {

QString FromView(std::string_view text) {
  // A view need not end in a null character, so its length is passed along.
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace

void ShowImportFailure(Prompter& prompter, const ImportFailure& failure) {
  if (failure.message.empty()) return;  // cancelled: nothing to say
  prompter.Message(failure.message, failure.detail);
  if (!failure.general.empty()) prompter.Message(failure.general);
}

QString ImportFileFilters(const ImporterInfo& importer) {
  QStringList filters;
  for (const ImportFileFilter& f : importer.filters) {
    const QString pattern = FromView(f.pattern);
    QString text = FromView(f.text);
    // Qt's filters carry their patterns in the text. "*.*" would pass over files without a dot
    // here, and the extensions of files from other systems are often in capitals.
    const qsizetype open = text.lastIndexOf('(');
    // Cuts the pattern off the text before it is added again below: "Grid Files (*.xgd)" becomes
    // "Grid Files". A text without a bracket, or starting with its last one, is kept whole.
    const QString name = open > 0 ? text.left(open).trimmed() : text;
    if (pattern == "*.*" || pattern == "*") {
      filters << name + " (*)";
    } else if (pattern.toUpper() != pattern) {
      // A pattern with small letters is listed in both forms, "*.xgd" as "(*.xgd *.XGD)"; one
      // already in capitals would only repeat itself and takes the branch below.
      filters << name + " (" + pattern + " " + pattern.toUpper() + ")";
    } else {
      filters << name + " (" + pattern + ")";
    }
  }
  return filters.join(";;");
}

std::filesystem::path ChooseImportFile(QWidget* parent, const ImporterInfo& importer,
                                       const std::filesystem::path& directory) {
  QFileDialog dialog(parent, "Open", QString::fromStdString(directory.string()), ImportFileFilters(importer));
  dialog.setObjectName("ImportFileDialog");
  dialog.setFileMode(QFileDialog::ExistingFile);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setDefaultSuffix(FromView(importer.default_extension));
  if (dialog.exec() != QDialog::Accepted) return {};
  const QStringList files = dialog.selectedFiles();
  if (files.isEmpty()) return {};
  return std::filesystem::path(files.front().toStdString());
}

std::vector<std::string> ImportFile(QWidget* parent, const ImporterInfo& importer, const std::filesystem::path& file,
                                    ProjectFile& project, const OptionsBlock& app_options, Prompter& prompter) {
  CommandArgs options;
  // No dialog means the format has nothing to ask, and its reader gets empty options.
  if (ImportDialogFn dialog = ImportDialogFor(importer.cli_name)) {
    if (!dialog(parent, file, project, app_options, options)) return {};
  }
  const ImportContext context{project, ImportRangeOf(project)};
  ImportOutput out;
  ImportFailure failure;
  if (!importer.read(file, options, context, out, failure)) {
    ShowImportFailure(prompter, failure);
    return {};
  }
  std::vector<std::string> made;
  if (!CommitImport(project, out, made, failure)) {
    ShowImportFailure(prompter, failure);
    return {};
  }
  // Shown after the commit, so it cannot announce documents that failed to be stored.
  if (!out.done_message.empty()) prompter.Message(out.done_message);
  return made;
}

std::vector<std::string> RunImport(QWidget* parent, const ImporterInfo& importer, ProjectFile& project,
                                   const OptionsBlock& app_options, Prompter& prompter) {
  // Checked first, since the file dialog starts in the project's folder.
  if (!project.IsOpen()) return {};
  const std::filesystem::path file = ChooseImportFile(parent, importer, project.Directory());
  if (file.empty()) return {};
  return ImportFile(parent, importer, file, project, app_options, prompter);
}

}  // namespace tervalon::gui
