/*
 * Turns the project's strings into edit fields and stores them back on OK. Each page is built from
 * a table of label and tag pairs: the constructor makes one line edit per pair and remembers it
 * with its tag in fields_, which accept() walks to store each text. The comments are handled
 * apart, since they span lines and need their line ends converted both ways. result_ changes only
 * in accept(), so cancelling keeps the starting strings.
 */
#include "gui/app/dialogs/metadata_sheet.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>

#include "gui/app/dialogs/dialog_parts.h"

namespace tervalon::gui {

namespace {

struct FieldLabel {
  const char* label;
  std::string_view tag;
};

// A row added here is shown and saved with no other change. Keep the & letters distinct within a
// page; "&Comments", added outside the table, already takes C on this one.
constexpr FieldLabel kSurvey[] = {
    {"&Survey Dates", "DATES"},     {"&Weather", "WEATHER"},   {"&Monument Type", "MONTYPE"},
    {"Monument &Period", "MONPER"}, {"S&urveyor", "SURVEYOR"},
};
constexpr FieldLabel kGeographical[] = {
    {"Survey &Name", "FULLNAME"},   {"&Reference", "REFERENCE"},      {"&Map Coordinates", "MAPCOORDS"},
    {"C&ountry", "COUNTRY"},        {"&Administrative Area", "AREA"}, {"So&lid Geology", "SOLIDGEO"},
    {"&Drift Geology", "DRIFTGEO"}, {"Soil &Condition", "SOILCOND"},  {"Land &Use", "LANDUSE"},
};
constexpr FieldLabel kInstrument[] = {
    {"Instrument &Type", "SURVTYPE"},           {"Instrument &Make/Model", "INSTR"},
    {"Instrument &Configuration", "INSTRCONF"}, {"Transverse &Seperation", "TRANSEP"},
    {"&Reading Interval", "READINT"},           {"Magnetic &North", "MAGNORTH"},
};
constexpr std::string_view kComments = "COMMENTS";

QString ToQ(const std::string& s) {
  return QString::fromStdString(s);
}

}  // namespace

CMetadataSheet::CMetadataSheet(const ProjectMetadata& metadata, QWidget* parent) : QDialog(parent), result_(metadata) {
  setWindowTitle("Project MetaData");
  auto* pages = new QTabWidget(this);

  auto add_page = [&](const QString& title, const auto& labels) {
    auto* page = new QWidget(pages);
    auto* form = new QFormLayout(page);
    for (const FieldLabel& label_info : labels) {
      auto* edit = new QLineEdit(ToQ(metadata.Get(label_info.tag)), page);
      edit->setObjectName(QString::fromUtf8(label_info.tag.data(), static_cast<qsizetype>(label_info.tag.size())));
      form->addRow(label_info.label, edit);
      // The tag view stays valid because the tables hold string literals.
      fields_.push_back({label_info.tag, edit});
    }
    pages->addTab(page, title);
    return form;
  };

  QFormLayout* survey = add_page("Survey", kSurvey);
  comments_ = new QPlainTextEdit(survey->parentWidget());
  comments_->setObjectName("COMMENTS");
  // Tab moves to the next field instead of entering a tab character.
  comments_->setTabChangesFocus(true);
  comments_->setPlainText(ToQ(metadata.Get(kComments)).replace("\r\n", "\n"));
  survey->addRow("&Comments", comments_);
  add_page("Geographical", kGeographical);
  add_page("Instrument", kInstrument);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages);
  layout->addWidget(MakeDialogButtons(this));
}

void CMetadataSheet::accept() {
  for (const Field& f : fields_) result_.Set(f.tag, f.edit->text().toStdString());
  // The editor's text has bare LF line ends, so "a\nb" is stored as "a\r\nb".
  result_.Set(kComments, comments_->toPlainText().replace("\n", "\r\n").toStdString());
  QDialog::accept();
}

}  // namespace tervalon::gui
