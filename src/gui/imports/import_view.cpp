/*
 * Paints three lines of text in a fixed frame, taking the summary from the document on each paint.
 * The view keeps no copy of the data: the document's ContentChanged signal asks for a repaint, and
 * the next paint reads the new state.
 */
#include "gui/imports/import_view.h"

#include <QPainter>

#include "core/imports/import_split.h"
#include "core/model/project_file.h"
#include "gui/imports/import_doc.h"

namespace tervalon::gui {

CImportView::CImportView(CImportDoc* doc, QWidget* parent) : QWidget(parent), doc_(doc) {
  setObjectName("importView");
  setAutoFillBackground(true);
  setBackgroundRole(QPalette::Base);
  connect(doc, &CTervalonDoc::ContentChanged, this, qOverload<>(&QWidget::update));
}

QStringList CImportView::Lines() const {
  const InstrumentRecord& defaults = doc_->Project().Options().GridDefaults();
  return {QString::fromStdString(ImportSummaryText(doc_->Data(), defaults)), "(Right Click on File in Project",
          "Window to Export to Grids)"};
}

void CImportView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setPen(palette().text().color());
  p.drawRect(5, 5, 295, 65);
  const QStringList lines = Lines();
  // Each text's top left corner at its point, as the summary is laid out.
  const QPoint at[3] = {{10, 10}, {10, 30}, {30, 50}};
  // Each text's box reaches from its point to the window's right edge: at a width of 320 the third
  // one gets 290. The bound, the points and the list from Lines() must agree in length.
  for (int i = 0; i < 3; ++i)
    p.drawText(QRect(at[i], QSize(width() - at[i].x(), 20)), Qt::AlignLeft | Qt::AlignTop, lines[i]);
}

}  // namespace tervalon::gui
