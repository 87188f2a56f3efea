// Drawing a 4000 x 4000 main view into a window-sized offscreen image: after a colour change
// (recolouring every cell and refreshing the one-pixel-per-cell image, then drawing what is in
// sight) and after a scroll step (drawing what is in sight again), at magnification 1 and 3.
// Baselines in the same run: a plain fill of an image of the window's size and of the grid's size.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <memory>

#include "bench_ratio.h"
#include "core/display/colour_mapping.h"
#include "gui/display/main_view_doc.h"
#include "gui/display/view_view.h"

namespace tervalon::gui {
namespace {

constexpr int kSide = 4000;
constexpr int kWindowWidth = 1600;
constexpr int kWindowHeight = 1000;

void EnsureApplication() {
  static int argc = 1;
  static char name[] = "view_draw_bench";
  static char* argv[] = {name, nullptr};
  static QApplication* app = nullptr;
  if (app) return;
  if (!std::getenv("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // Left to the end of the process: destroying it among the exit handlers would run after Qt's
  // own globals are gone.
  app = new QApplication(argc, argv);
}

// One view of a 4000 x 4000 survey at 1 x 1 readings per metre with the display grid on.
struct Scene {
  Scene() {
    EnsureApplication();
    DataGrid& grid = doc.Grid();
    grid.Allocate(kSide, kSide, 1, 1);
    uint32_t seed = 12345;
    for (DataPoint& p : grid.Cells()) {
      seed = seed * 1664525u + 1013904223u;
      p.value = static_cast<int32_t>((seed >> 8) % 4000) - 2000;
      p.state = kCellValid;
    }
    DisplaySettings& s = doc.Settings();
    s.grid_active = 1;
    s.grid_x_width = 40;
    s.grid_y_width = 40;
    view = std::make_unique<CMainViewView>(&doc, nullptr);
    view->RefreshColours();
  }
  CMainViewDoc doc;
  std::unique_ptr<CMainViewView> view;
};

Scene& TheScene() {
  static Scene* scene = new Scene;  // lives as long as the application object
  return *scene;
}

void DrawAfterColourChange(benchmark::State& state, int magnification) {
  Scene& scene = TheScene();
  scene.doc.Settings().cell_size = static_cast<int16_t>(magnification);
  QImage target(kWindowWidth, kWindowHeight, QImage::Format_RGB32);
  const QRect area(1000, 1000, kWindowWidth, kWindowHeight);
  for (auto _ : state) {
    NextDisplayType(scene.doc.Settings());
    scene.doc.Grid().colours_stale = 1;
    QPainter p(&target);
    p.translate(-area.topLeft());
    scene.view->Draw(p, scene.view->Layout(), area);
    p.end();
    benchmark::DoNotOptimize(target.constBits());
  }
}

void ScrollStep(benchmark::State& state, int magnification) {
  Scene& scene = TheScene();
  scene.doc.Settings().cell_size = static_cast<int16_t>(magnification);
  scene.view->RefreshColours();
  QImage target(kWindowWidth, kWindowHeight, QImage::Format_RGB32);
  int y = 0;
  const int bottom = kSide * magnification - kWindowHeight;
  for (auto _ : state) {
    y = (y + 40) % bottom;  // a step of the scroll bar; the whole window is drawn again
    const QRect area(500, y, kWindowWidth, kWindowHeight);
    QPainter p(&target);
    p.translate(-area.topLeft());
    scene.view->Draw(p, scene.view->Layout(), area);
    p.end();
    benchmark::DoNotOptimize(target.constBits());
  }
}

void BM_DrawAfterColourChangeMag1(benchmark::State& state) {
  DrawAfterColourChange(state, 1);
}
void BM_DrawAfterColourChangeMag3(benchmark::State& state) {
  DrawAfterColourChange(state, 3);
}
void BM_ScrollStepMag1(benchmark::State& state) {
  ScrollStep(state, 1);
}
void BM_ScrollStepMag3(benchmark::State& state) {
  ScrollStep(state, 3);
}

void BM_FillWindowImage(benchmark::State& state) {
  EnsureApplication();
  QImage target(kWindowWidth, kWindowHeight, QImage::Format_RGB32);
  uint32_t c = 0;
  for (auto _ : state) {
    target.fill(QColor::fromRgb(0xFF000000u | (++c & 0xFFFFFFu)));
    benchmark::DoNotOptimize(target.constBits());
  }
}

void BM_FillGridImage(benchmark::State& state) {
  EnsureApplication();
  QImage target(kSide, kSide, QImage::Format_RGB32);
  uint32_t c = 0;
  for (auto _ : state) {
    target.fill(QColor::fromRgb(0xFF000000u | (++c & 0xFFFFFFu)));
    benchmark::DoNotOptimize(target.constBits());
  }
}

BENCHMARK(BM_DrawAfterColourChangeMag1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DrawAfterColourChangeMag3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScrollStepMag1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ScrollStepMag3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FillWindowImage)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FillGridImage)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace tervalon::gui

TERVALON_BENCH_MAIN({{"BM_DrawAfterColourChangeMag1", "BM_FillGridImage"},
                     {"BM_DrawAfterColourChangeMag3", "BM_FillGridImage"},
                     {"BM_ScrollStepMag1", "BM_FillWindowImage"},
                     {"BM_ScrollStepMag3", "BM_FillWindowImage"}})
