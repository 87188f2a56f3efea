// The print settings as read back from the settings store (any 32-bit value a hand-edited
// settings file may hold), a printer's page and a view's shape and display grid: the plan for the
// printed page, its layout and information block.
#include <cstring>

#include "core/app/app_settings.h"
#include "core/display/print_scale.h"
#include "core/display/view_layout.h"
#include "core/model/display_settings.h"
#include "core/model/options_block.h"
#include "core/platform/settings_store.h"

namespace {

struct Reader {
  const uint8_t* data;
  size_t size;
  int32_t Next() {
    int32_t v = 0;
    const size_t n = size < sizeof v ? size : sizeof v;
    std::memcpy(&v, data, n);
    data += n;
    size -= n;
    return v;
  }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Reader in{data, size};
  tervalon::MemorySettingsStore store;
  for (const char* key : {"PrintScale", "ValMM", "ValInch", "ValDPI", "PrintInfo", "DistTick", "DistTickVal"})
    store.SetInt(tervalon::kSettingsSection, key, in.Next());
  tervalon::OptionsBlock options;
  tervalon::LoadSettings(store, options);
  const tervalon::PrintSettings settings = tervalon::PrintSettingsOf(options);
  (void)tervalon::CheckPrintSettings(settings);

  tervalon::PrinterPage page;
  page.width_dots = in.Next();
  page.height_dots = in.Next();
  page.width_mm = in.Next();
  page.height_mm = in.Next();
  page.dpi_x = in.Next();
  page.dpi_y = in.Next();

  // Grid sides of at most 32767 cells, readings per unit and display grid fields of 16 bits.
  tervalon::GridShape shape;
  shape.width = in.Next() & 0x7FFF;
  shape.height = in.Next() & 0x7FFF;
  shape.read_h = shape.read_h_adj = static_cast<int16_t>(in.Next());
  shape.read_v = shape.read_v_adj = static_cast<int16_t>(in.Next());
  tervalon::DisplaySettings display;
  display.grid_active = static_cast<int16_t>(in.Next() & 1);
  display.grid_x_width = static_cast<int16_t>(in.Next());
  display.grid_y_width = static_cast<int16_t>(in.Next());
  display.grid_x_offset = static_cast<int16_t>(in.Next());
  display.grid_y_offset = static_cast<int16_t>(in.Next());
  display.info_on_screen = static_cast<int16_t>(in.Next() & 1);

  const tervalon::PrintPlan plan = tervalon::PlanPrint(shape, display, settings, page);
  if (plan.cell_size < 1 || plan.subdivision < 1 || !(plan.dots_per_unit_x > 0)) __builtin_trap();
  const tervalon::ViewLayout layout(
      shape, display, tervalon::ViewOptions{settings.distance_ticks, settings.tick_value, settings.print_info},
      plan.Surface());
  (void)tervalon::PrintedExtent(layout);
  (void)layout.TickLines().size();
  if (layout.ShowsInformation()) (void)layout.Information("Fuzz", page.dpi_x > 0 ? page.dpi_x : 1);
  return 0;
}
