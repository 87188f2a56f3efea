// tervalon-cli import formats / import file
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/imports/esri_grid.h"
#include "core/model/doc_types.h"
#include "core/model/geo_data_file.h"
#include "import_test_project.h"
#include "support/run_cli.h"

namespace tervalon {
namespace {

namespace fs = std::filesystem;
using test::ImportProject;
using test::RunCli;
using test::WriteBytes;

// Sorted because a directory iterator gives its entries in no fixed order; two listings can then
// be compared with == to show that a command added or removed nothing. Subfolders are listed by
// name but not entered.
std::vector<std::string> FilesIn(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& e : fs::directory_iterator(folder)) names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(CliImport, FormatsListsEveryImporterWithItsOptions) {
  const test::CliResult r = RunCli({"import", "formats"});
  ASSERT_EQ(r.code, 0) << r.err;
  for (const ImporterInfo* info : ImporterTable()) {
    EXPECT_NE(r.out.find(std::string(info->cli_name) + " (\"" + std::string(info->menu_text) + "\")"),
              std::string::npos)
        << info->cli_name;
  }
  EXPECT_NE(r.out.find("--dummy all|non-numeric|zero|geoplot|other:V"), std::string::npos);
  // The command must print the help text exactly as the library builds it, so a line added only on
  // the command line side fails here even when the searches above succeed.
  EXPECT_EQ(r.out, ImportFormatsHelp());
}

TEST(CliImport, FileMakesTheGridAndPrintsIt) {
  ImportProject p;
  ASSERT_TRUE(p.ok);
  // With the non-numeric rule a zero in the file counts as a reading. It is stored as 1, one
  // hundredth, which is what cell (1, 1) shows below.
  const test::CliResult r = RunCli({"import", "file", "esri", ImportProject::Fixture("esri/basic.asc").string(),
                                    p.project.Path().string(), "--name", "Field", "--dummy", "non-numeric"});
  ASSERT_EQ(r.code, 0) << r.err;
  const fs::path made = p.project.DocumentPath("Field", kGeoData);
  EXPECT_EQ(r.out, "Made Field (Geophysics Data): " + made.string() + ", 3 x 2 cells at 1 x 1 readings per metre\n");
  GeoDataFile file;
  ASSERT_EQ(file.Read(made), GeoDataReadResult::Ok);
  EXPECT_EQ(file.grid.GetValue(1, 1), (CellValue{kCellValid, 1}));  // zero kept as 0.01
  // The desktop program's import of the same file writes the same document.
  ImportOutput out;
  ImportFailure failure;
  // The same options apart from the name, passed straight to the reader and then to CommitImport.
  // Any difference between the two documents would therefore come from the command line's own
  // handling.
  ASSERT_TRUE(ReadEsriGrid(ImportProject::Fixture("esri/basic.asc"), {{"--name", "Desk"}, {"--dummy", "non-numeric"}},
                           p.Context(), out, failure));
  std::vector<std::string> names;
  ASSERT_TRUE(CommitImport(p.project, out, names, failure));
  std::string a = test::ReadBytes(made), b = test::ReadBytes(p.project.DocumentPath("Desk", kGeoData));
  // Removes the first occurrence of the name and nothing else. The two documents must then be
  // equal byte for byte, so a document that held its name twice, or any other text that depends on
  // the name, would fail the comparison.
  const auto strip_name = [](std::string s, const std::string& name) {
    const size_t at = s.find(name);
    return at == std::string::npos ? s : s.erase(at, name.size());
  };
  EXPECT_EQ(strip_name(a, "Field"), strip_name(b, "Desk"));
}

TEST(CliImport, BadFileSaysWhyAndMakesNothing) {
  ImportProject p;
  ASSERT_TRUE(p.ok);
  const fs::path bad = p.dir / "bad.asc";
  // The header promises 3 x 2 = 6 values but one row of 3 follows, which gives the "3 values for 3
  // x 2 cells" in the expected message.
  WriteBytes(bad, "ncols 3\nnrows 2\nxllcorner 0\nyllcorner 0\ncellsize 1\nNODATA_value -9999\n1.0 2.0 3.0\n");
  const auto before = FilesIn(p.project.Directory());
  const test::CliResult r = RunCli({"import", "file", "esri", bad.string(), p.project.Path().string()});
  EXPECT_EQ(r.code, 1);
  EXPECT_EQ(r.err, "Data size incorrect: " + bad.string() +
                       ": 3 values for 3 x 2 cells\n"
                       "Error Processing ESRI ASCII GRID File\n");
  EXPECT_TRUE(r.out.empty());
  EXPECT_EQ(FilesIn(p.project.Directory()), before);

  // "Site" is the project's own name, so it is refused although no grid is called that. The source
  // file is a good one, which leaves the name as the reason for exit code 1.
  const test::CliResult taken = RunCli({"import", "file", "esri", ImportProject::Fixture("esri/basic.asc").string(),
                                        p.project.Path().string(), "--name", "Site"});
  EXPECT_EQ(taken.code, 1);
  EXPECT_NE(taken.err.find(std::string(kNameTakenMessage)), std::string::npos) << taken.err;

  const test::CliResult no_project = RunCli(
      {"import", "file", "esri", ImportProject::Fixture("esri/basic.asc").string(), (p.dir / "none.spr").string()});
  EXPECT_EQ(no_project.code, 1);
  EXPECT_FALSE(no_project.err.empty());
}

TEST(CliImport, WrongCommandLinesExitTwo) {
  ImportProject p;
  ASSERT_TRUE(p.ok);
  const std::string file = ImportProject::Fixture("esri/basic.asc").string();
  const std::string spr = p.project.Path().string();
  // Command lines that cannot be understood exit with 2, while a bad file, a taken name or a
  // missing project exits with 1. Each row breaks one thing: a missing or surplus argument, an
  // unknown format, option or subcommand, an option without its value or given twice, or a value
  // the format does not take.
  const std::vector<std::vector<std::string>> cases = {
      {"import", "file"},
      {"import", "file", "esri"},
      {"import", "file", "esri", file},
      {"import", "file", "nonsense", file, spr},
      {"import", "file", "esri", file, spr, "extra"},
      {"import", "file", "esri", file, spr, "--unknown"},
      {"import", "file", "esri", file, spr, "--name"},
      {"import", "file", "esri", file, spr, "--name", "A", "--name", "B"},
      {"import", "file", "esri", file, spr, "--dummy", "sometimes"},
      {"import", "file", "geoplot", file, spr, "--dummy", "zero"},  // Geoplot has no dummy choice
      {"import", "formats", "extra"},
      {"import", "nonsense"},
  };
  const auto before = FilesIn(p.project.Directory());
  for (const auto& args : cases) {
    const test::CliResult r = RunCli(args);
    // The joined arguments label a failure, since the rows have no names of their own.
    std::string line;
    for (const auto& a : args) line += a + " ";
    EXPECT_EQ(r.code, 2) << line << r.err;
    EXPECT_FALSE(r.err.empty()) << line;
  }
  EXPECT_EQ(FilesIn(p.project.Directory()), before);
}

TEST(CliImport, HelpOfEachSubcommand) {
  // The loop variable is a std::string and not a const char* because the searches below join it to
  // a literal with +, which two plain character pointers do not allow.
  for (const std::string sub : {"show", "formats", "file"}) {
    const test::CliResult r = RunCli({"import", sub, "--help"});
    EXPECT_EQ(r.code, 0) << sub;
    EXPECT_NE(r.out.find("tervalon-cli import " + sub), std::string::npos) << sub;
  }
}

}  // namespace
}  // namespace tervalon
