/*
 * Looks up a document type by code, by extension or by path in one constant table. Both scans run
 * from the top and return a pointer into that table, so a result stays valid for the whole run and
 * is never freed. The path lookup cuts off the ending and passes it to the extension lookup.
 */
#include "core/model/doc_types.h"

#include <array>

namespace tervalon {

namespace {
// With the size fixed at 7, an eighth row fails to compile, while a missing one would leave a
// zeroed entry with empty texts.
constexpr std::array<DocTypeInfo, 7> kTypes = {{
    {kGeoData, ".srd", "TERVALONRESDATA", "GeoData", "Geophysics Data", "Geophysics Data Files (*.srd)",
     "TervalonGeoData.Document", "Tervalon Geophysics Data Document"},
    {kPreview, ".spv", "TERVALONPREVIEW", "PreView", "Data Preview", "Data Preview Files (*.spv)",
     "TervalonPreview.Document", "Tervalon Data Preview Document"},
    {kMap, ".smp", "TERVALONMAP", "Map", "Data Map", "Data Map Files (*.smp)", "TervalonMap.Document",
     "Tervalon Data Map Document"},
    {kMainView, ".svw", "TERVALONMAINVIEW", "View", "Data View", "Data View Files (*.svw)", "TervalonMainView.Document",
     "Tervalon Main View Document"},
    {kImport, ".sim", "TERVALONIMPORT", "Import", "Data Import", "Data Import Files (*.sim)", "TervalonImport.Document",
     "Tervalon Import Document"},
    {kChannel, ".sch", "TERVALONCHANNEL", "Channel", "Channel Display", "Channel Display Files (*.sch)",
     "TervalonChannel.Document", "Tervalon Channel Document"},
    {kBScan, ".sbs", "TERVALONGPRBSCAN", "", "", "", "", ""},
}};
}  // namespace

std::span<const DocTypeInfo> DocTypes() {
  return kTypes;
}

const DocTypeInfo* DocTypeByCode(int32_t code) {
  for (const auto& t : kTypes)
    if (t.code == code) return &t;
  return nullptr;
}

const DocTypeInfo* DocTypeByExtension(std::string_view extension) {
  for (const auto& t : kTypes)
    if (t.extension == extension) return &t;
  return nullptr;
}

const DocTypeInfo* DocTypeOfPath(std::string_view path) {
  // Without this test the unsigned subtraction below would wrap around and substr would throw.
  if (path.size() < 4) return nullptr;
  // For "site.smp", 8 - 4 gives offset 4 and so ".smp"; "site.SMP" finds nothing.
  return DocTypeByExtension(path.substr(path.size() - 4));
}

}  // namespace tervalon
