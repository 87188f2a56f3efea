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

struct FieldSpec {
  const char* label;
  std::string_view tag;
};

constexpr FieldSpec kSurvey[] = {
    {"&Survey Dates", "DATES"},     {"&Weather", "WEATHER"},   {"&Monument Type", "MONTYPE"},
    {"Monument &Period", "MONPER"}, {"S&urveyor", "SURVEYOR"},
};
constexpr FieldSpec kGeographical[] = {
    {"Survey &Name", "FULLNAME"},   {"&Reference", "REFERENCE"},      {"&Map Coordinates", "MAPCOORDS"},
    {"C&ountry", "COUNTRY"},        {"&Administrative Area", "AREA"}, {"So&lid Geology", "SOLIDGEO"},
    {"&Drift Geology", "DRIFTGEO"}, {"Soil &Condition", "SOILCOND"},  {"Land &Use", "LANDUSE"},
};
constexpr FieldSpec kInstrument[] = {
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

  auto add_page = [&](const QString& title, const auto& specs) {
    auto* page = new QWidget(pages);
    auto* form = new QFormLayout(page);
    for (const FieldSpec& spec : specs) {
      auto* edit = new QLineEdit(ToQ(metadata.Get(spec.tag)), page);
      edit->setObjectName(QString::fromUtf8(spec.tag.data(), static_cast<qsizetype>(spec.tag.size())));
      form->addRow(spec.label, edit);
      fields_.push_back({spec.tag, edit});
    }
    pages->addTab(page, title);
    return form;
  };

  QFormLayout* survey = add_page("Survey", kSurvey);
  comments_ = new QPlainTextEdit(survey->parentWidget());
  comments_->setObjectName("COMMENTS");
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
  result_.Set(kComments, comments_->toPlainText().replace("\n", "\r\n").toStdString());
  QDialog::accept();
}

}  // namespace tervalon::gui
