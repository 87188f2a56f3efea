// The tagged-file line reader on arbitrary bytes (ReadTag in both forms and ReadDataLines),
// checked line by line against a plain model of the format: split at LF, drop one CR, classify
// by the first characters. Half of the inputs are
// placed across the reader's buffer boundary, so the refill path sees every line shape too.
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "core/model/tag_file.h"
#include "fuzz_input.h"

namespace {
using tervalon::TagFile;
using tervalon::TagKind;

constexpr size_t kReaderBuffer = size_t{1} << 18;  // TagFile's read buffer

struct Line {
  TagKind kind = TagKind::Error;
  std::string_view name, value;
};

// The classification of one line without its line end.
Line Classify(std::string_view line, std::string_view root) {
  Line r;
  if (line.size() > TagFile::kMaxLine) return r;
  if (line.empty() || line[0] != '<') {
    if (line.size() > TagFile::kMaxValue) return r;
    r.kind = TagKind::DataLine;
    r.value = line;
    return r;
  }
  const size_t gt = line.find('>', 1);
  if (gt == std::string_view::npos) return r;
  const bool closing = line.size() > 1 && line[1] == '/';
  const size_t start = closing ? 2 : 1;
  if (gt < start) return r;
  const std::string_view name = line.substr(start, gt - start);
  if (name.empty() || name.size() > TagFile::kMaxName) return r;
  r.name = name;
  if (closing && name == root) {
    r.kind = TagKind::DocumentEnd;
    return r;
  }
  if (gt + 1 == line.size()) {
    r.kind = closing ? TagKind::SectionClose : TagKind::SectionOpen;
    return r;
  }
  if (closing) return r;
  const size_t lt = line.find('<', gt + 1);
  if (lt == std::string_view::npos || lt + 1 >= line.size() || line[lt + 1] != '/') return r;
  const size_t end = line.find('>', lt + 2);
  if (end == std::string_view::npos || line.substr(lt + 2, end - lt - 2) != name) return r;
  r.value = line.substr(gt + 1, lt - gt - 1);
  if (r.value.size() > TagFile::kMaxValue) return r;
  r.kind = TagKind::Element;
  return r;
}

// The lines of the file, each without its LF and one CR before it; a last line without LF counts.
std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  size_t pos = 0;
  while (pos < bytes.size()) {
    size_t lf = bytes.find('\n', pos);
    const size_t end = lf == std::string_view::npos ? bytes.size() : lf;
    std::string_view line = bytes.substr(pos, end - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    pos = lf == std::string_view::npos ? bytes.size() : lf + 1;
  }
  return lines;
}

void Check(bool ok) {
  if (!ok) std::abort();
}

bool Same(const Line& want, TagKind kind, std::string_view name, std::string_view value) {
  if (want.kind != kind) return false;
  switch (kind) {
    case TagKind::DataLine:
      return value == want.value;
    case TagKind::Element:
      return name == want.name && value == want.value;
    case TagKind::SectionOpen:
    case TagKind::SectionClose:
    case TagKind::DocumentEnd:
      return name == want.name;
    default:
      return true;
  }
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string bytes;
  if (size > 0 && (data[0] & 1)) {
    // A root line and 100-byte data lines up to a point within 128 bytes of the buffer's end.
    const size_t at = kReaderBuffer - 128 + (data[0] >> 1);
    bytes = "<FUZZ>\r\n";
    while (bytes.size() + 100 <= at) bytes.append(98, 'x').append("\r\n");
    if (bytes.size() + 2 <= at) bytes.append(at - bytes.size() - 2, 'y').append("\r\n");
    bytes.append(reinterpret_cast<const char*>(data) + 1, size - 1);
  } else {
    bytes.assign(reinterpret_cast<const char*>(data), size);
  }
  const auto path = tervalon::fuzz::WorkDir() / "input.tag";
  tervalon::fuzz::WriteBytes(path, bytes);

  const std::vector<std::string_view> lines = SplitLines(bytes);
  const Line first = lines.empty() ? Line{} : Classify(lines[0], {});
  TagFile file;
  const bool opened = file.Open(path, {}, 'r');
  Check(opened == (first.kind == TagKind::SectionOpen));
  if (!opened) return 0;
  Check(file.Root() == first.name);

  // Take turns between the copying and the view forms of ReadTag and runs of data lines
  // (ReadDataLines, up to 1 to 7 at a time), so that each follows the others.
  std::string name, value;
  std::string_view name_view, value_view;
  std::string_view run[7];
  size_t i = 1;
  for (size_t step = 0; i < lines.size(); ++step) {
    if (step % 3 == 2) {
      const size_t max = 1 + step % 7;
      const size_t taken = file.ReadDataLines(run, max);
      Check(taken <= max && i + taken <= lines.size());
      for (size_t k = 0; k < taken; ++k) {
        const Line want = Classify(lines[i + k], first.name);
        Check(want.kind == TagKind::DataLine && run[k] == want.value);
        // Each line is followed by its line end in the same block, so a parser may read up to it.
        const char* end = run[k].data() + run[k].size();
        Check(end[0] == '\n' || (end[0] == '\r' && end[1] == '\n'));
        if (k > 0) Check(run[k].data() > run[k - 1].data() + run[k - 1].size());
      }
      i += taken;
      if (taken > 0) Check(file.LineNumber() == i);
      continue;
    }
    const Line want = Classify(lines[i], first.name);
    TagKind kind;
    if (step % 3 == 0) {
      kind = file.ReadTag(name, value);
      Check(Same(want, kind, name, value));
    } else {
      kind = file.ReadTag(name_view, value_view);
      Check(Same(want, kind, name_view, value_view));
    }
    ++i;
    Check(file.LineNumber() == i);
  }
  Check(file.ReadDataLines(run, 7) == 0);
  // Past the end every read is an error, however often it is asked.
  for (int i = 0; i < 3; ++i) Check(file.ReadTag(name, value) == TagKind::Error);
  Check(file.Close());

  // An expected root that differs from the file's refuses the file.
  TagFile other;
  Check(!other.Open(path, first.name == "A" ? "B" : "A", 'r'));
  return 0;
}
