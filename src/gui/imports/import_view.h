#pragma once
// The window of an import: how many readings and grids it holds, and where to cut it into grids.

#include <QStringList>
#include <QWidget>

namespace tervalon::gui {

class CImportDoc;

class CImportView : public QWidget {
  Q_OBJECT
 public:
  CImportView(CImportDoc* doc, QWidget* parent = nullptr);
  // The three texts in the order they are drawn (exposed for tests).
  QStringList Lines() const;
  QSize sizeHint() const override { return {320, 90}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  CImportDoc* doc_;
};

}  // namespace tervalon::gui
