/*
 * Reads a B-scan document from a tagged text file into memory and writes it back. BScanFile::Read
 * walks the document level and, on each section open, hands the same TagFile to a section reader,
 * which consumes everything up to its own close, so control returns with the file placed just
 * after that section. Reading goes into a temporary document that replaces the caller's only at
 * the document end. Writing mirrors this order, and its tags, counts and nesting must stay in step
 * with what the readers accept. OpenBScanFile adds the project check and the user message around
 * Read.
 */
#include "core/gpr/bscan_file.h"

#include <charconv>
#include <cmath>
#include <utility>

#include "core/model/doc_header.h"
#include "core/model/project_file.h"
#include "core/model/read_error.h"
#include "core/model/tag_file.h"
#include "core/platform/prompter.h"

namespace tervalon {

namespace {

// Shared by the section readers' default cases, where the document end arriving inside a section
// lands together with malformed lines.
constexpr std::string_view kMalformed = "a malformed or over-long line, or the file ends before its close";

// The display record's six per-channel fields, in the order written.
struct ChannelField {
  std::string_view tag;
  bool wide;  // 32-bit (the bounds) rather than 16-bit
};
// The wide flag picks WideField or NarrowField for a tag, so it must agree with the tags those two
// functions test.
constexpr ChannelField kChannelFields[] = {{"PROCESSTYPE", false}, {"PALETTEUSAGE", false}, {"PALETTE", false},
                                           {"LOWBOUND", true},     {"HIGHBOUND", true},     {"CHANNELACTIVE", false}};

// Any tag but LOWBOUND yields the high bound, so callers must first match the tag against
// kChannelFields. NarrowField falls through to channel_active in the same way.
int32_t& WideField(GPRBScanDisplay& d, std::string_view tag, int ch) {
  return tag == "LOWBOUND" ? d.low_bound[ch] : d.high_bound[ch];
}
int16_t& NarrowField(GPRBScanDisplay& d, std::string_view tag, int ch) {
  if (tag == "PROCESSTYPE") return d.process_type[ch];
  if (tag == "PALETTEUSAGE") return d.palette_usage[ch];
  if (tag == "PALETTE") return d.palette[ch];
  return d.channel_active[ch];
}

int ChannelOfName(std::string_view name) {
  for (int ch = 0; ch < kBScanChannelCount; ++ch)
    if (kBScanChannelNames[ch] == name) return ch;
  return -1;
}

// Reading treats a B-scan whose shorter traces would be padded with more zeros than it holds
// samples as damaged: processing works on trace count x S matrices.
bool PaddingAcceptable(const GPRBScan& b) {
  // Without this return, traces[0] below would be read from an empty vector.
  if (b.traces.empty()) return true;
  const uint64_t s = b.traces[0].samples.size();
  // Each trace counts for at most s samples, the length of trace 0. This stops over-long traces
  // from hiding the padding and keeps held at or below matrix, so the unsigned subtraction cannot
  // wrap.
  uint64_t held = 0;
  for (const GPRAScan& t : b.traces) held += std::min<uint64_t>(t.samples.size(), s);
  const uint64_t matrix = s * b.traces.size();
  // Traces of 100, 20 and 20 samples hold 140 of a matrix of 300; the padding of 160 exceeds 140
  // and is refused. Traces of 100, 50 and 0 hold 150 and need 150, which still passes.
  return matrix - held <= held;
}

}  // namespace

std::string_view BScanReadMessage(BScanReadResult result) {
  switch (result) {
    case BScanReadResult::OpenFailed:
      return kBScanOpenMessage;
    case BScanReadResult::ReadFailed:
      return kBScanReadMessage;
    // An empty message is what tells OpenBScanFile to show nothing.
    default:
      return {};
  }
}

int BScanDisplaySectionNumber(std::string_view name) {
  if (!name.starts_with(kBScanDisplaySectionPrefix)) return -2;
  const std::string_view rest = name.substr(kBScanDisplaySectionPrefix.size());
  // The first character must be a digit before any conversion, so a sign or a blank after the
  // prefix gives -1 whatever ParseInt would make of it.
  if (rest.empty() || rest[0] < '0' || rest[0] > '9') return -1;
  // A number as the integer conversion reads it: its digits, anything after them ignored.
  const int32_t n = ParseInt(rest);
  // The suffix "12" converts to 12 and gives -1, not section 1.
  return n >= 0 && n <= 3 ? n : -1;
}

bool ReadAScanSection(TagFile& file, GPRAScan& out, ReadError* error) {
  std::string_view tag, value;
  for (;;) {
    switch (file.ReadTag(tag, value)) {
      case TagKind::Element:
        if (tag == "XPOS" || tag == "YPOS" || tag == "ZPOS") {
          // A position "%Lf" cannot write again (beyond 100 digits) would make the file unsavable.
          const double v = ParseReal(value);
          if (!IsStorableSample(v)) {
            SetReadError(error, file, "a position that is not a finite number of fewer than 100 digits");
            return false;
          }
          (tag == "XPOS" ? out.xpos : tag == "YPOS" ? out.ypos : out.zpos) = v;
        } else if (tag == "POSFORMAT") {
          out.pos_format = ParseInt16(value);
        } else if (tag == "SAMPLECOUNT") {
          // Only stored here; the comparison with the samples waits for the section's close, so
          // the element may stand before or after the data lines.
          out.sample_count = ParseInt(value);
        }
        break;
      case TagKind::DataLine: {
        const double v = ParseReal(value);
        if (!IsStorableSample(v)) {
          SetReadError(error, file, "a sample that is not a finite number of fewer than 100 digits");
          return false;
        }
        out.samples.push_back(v);
        break;
      }
      case TagKind::SectionClose:
        if (tag != kAScanDataSection) {
          SetReadError(error, file, "</" + std::string(tag) + "> inside <ASCANDATA>");
          return false;
        }
        // The negative test comes before the cast, which would turn -1 into a huge unsigned count.
        if (out.sample_count < 0 || static_cast<size_t>(out.sample_count) != out.samples.size()) {
          SetReadError(
              error, file,
              "SAMPLECOUNT " + FormatInt(out.sample_count) + " but " + FormatInt(out.samples.size()) + " samples");
          return false;
        }
        return true;
      case TagKind::SectionOpen:
        SetReadError(error, file, "a section inside <ASCANDATA>");
        return false;
      default:
        SetReadError(error, file, kMalformed);
        return false;
    }
  }
}

bool ReadBScanSection(TagFile& file, GPRBScan& out, ReadError* error) {
  std::string_view tag, value;
  for (;;) {
    switch (file.ReadTag(tag, value)) {
      case TagKind::Element:
        if (tag == "ASCANCOUNT") out.ascan_count = ParseInt(value);
        break;
      case TagKind::SectionOpen: {
        if (tag != kAScanDataSection) {
          SetReadError(error, file, "<" + std::string(tag) + "> inside <BSCANDATA>");
          return false;
        }
        // A fresh trace for each section, so no position or count carries over from the previous
        // one. It joins the profile only once its own close has been checked.
        GPRAScan trace;
        if (!ReadAScanSection(file, trace, error)) return false;
        out.traces.push_back(std::move(trace));
        break;
      }
      // ReadAScanSection consumes the close of each trace, so a close seen here has to be that of
      // BSCANDATA itself.
      case TagKind::SectionClose:
        if (tag != kBScanDataSection) {
          SetReadError(error, file, "</" + std::string(tag) + "> inside <BSCANDATA>");
          return false;
        }
        if (out.ascan_count < 0 || static_cast<size_t>(out.ascan_count) != out.traces.size()) {
          SetReadError(error, file,
                       "ASCANCOUNT " + FormatInt(out.ascan_count) + " but " + FormatInt(out.traces.size()) + " traces");
          return false;
        }
        // Can be judged only at the close, when the lengths of all traces are known.
        if (!PaddingAcceptable(out)) {
          SetReadError(error, file, "most traces are far shorter than the first");
          return false;
        }
        return true;
      case TagKind::DataLine:
        SetReadError(error, file, "a data line outside <ASCANDATA>");
        return false;
      default:
        SetReadError(error, file, kMalformed);
        return false;
    }
  }
}

bool ReadBScanDisplaySection(TagFile& file, std::string_view section, GPRBScanDisplay& out, ReadError* error) {
  // Copied so that the comparison at the close does not depend on text that later ReadTag calls
  // might replace.
  const std::string own(section);
  int channel = -1;  // the channel section being read, -1 outside
  std::string_view tag, value;
  for (;;) {
    switch (file.ReadTag(tag, value)) {
      case TagKind::Element:
        // Outside a channel only INVALIDCOLOUR counts. Inside one it matches no entry of
        // kChannelFields and is skipped like any other unknown element.
        if (channel < 0) {
          if (tag == "INVALIDCOLOUR") out.invalid_colour = ParseInt16(value);
          break;
        }
        for (const ChannelField& f : kChannelFields) {
          if (tag != f.tag) continue;
          if (f.wide)
            WideField(out, tag, channel) = ParseInt(value);
          else
            NarrowField(out, tag, channel) = ParseInt16(value);
        }
        break;
      case TagKind::SectionOpen:
        channel = ChannelOfName(tag);
        if (channel < 0) {
          SetReadError(error, file, "<" + std::string(tag) + "> is no channel");
          return false;
        }
        break;
      case TagKind::SectionClose:
        if (channel >= 0) {
          if (tag != kBScanChannelNames[channel]) {
            SetReadError(error, file,
                         "</" + std::string(tag) + "> inside <" + std::string(kBScanChannelNames[channel]) + ">");
            return false;
          }
          // Back to the outer level, where the next close must be the section's own.
          channel = -1;
          break;
        }
        if (tag != own) {
          SetReadError(error, file, "</" + std::string(tag) + "> inside <" + own + ">");
          return false;
        }
        return true;
      case TagKind::DataLine:
        SetReadError(error, file, "a data line in a display section");
        return false;
      default:
        SetReadError(error, file, kMalformed);
        return false;
    }
  }
}

BScanReadResult BScanFile::Read(const std::filesystem::path& path, ReadError* error) {
  TagFile file;
  if (!file.Open(path, kBScanRoot, 'r')) {
    if (error) *error = OpenFailureCause(path, kBScanRoot);
    return BScanReadResult::OpenFailed;
  }
  // Everything is collected here, so any early return leaves the caller's document as it was.
  BScanFile read;
  DocHeader header;
  std::string_view tag, value;
  for (;;) {
    switch (file.ReadTag(tag, value)) {
      case TagKind::Element:
        // Until Take returns true, the version stays at the kProgramVersion a new document starts
        // with.
        if (header.Take(tag, value)) read.version = header.version;
        break;
      case TagKind::SectionOpen: {
        if (tag == kBScanDataSection) {
          // A second BSCANDATA section would append its traces to the first's.
          if (!ReadBScanSection(file, read.bscan, error)) return BScanReadResult::SectionFailed;
          break;
        }
        const int n = BScanDisplaySectionNumber(tag);
        // Both negative results, a bad number (-1) and a foreign name (-2), fail the read alike.
        if (n < 0) {
          SetReadError(error, file, "<" + std::string(tag) + "> is no section of a B-scan file");
          return BScanReadResult::SectionFailed;
        }
        // All display sections fill the same record, so a field that a later copy leaves out keeps
        // the value from an earlier one.
        if (!ReadBScanDisplaySection(file, std::string(tag), read.display, error))
          return BScanReadResult::SectionFailed;
        break;
      }
      // A stray close or data line at the document level is skipped and does not fail the read.
      case TagKind::SectionClose:
      case TagKind::DataLine:
        break;
      case TagKind::DocumentEnd:
        read.name = std::move(header.name);
        read.parent = std::move(header.parent);
        *this = std::move(read);
        return BScanReadResult::Ok;
      default:
        SetReadError(error, file, "a malformed or over-long line, or the file ends before </TERVALONGPRBSCAN>");
        return BScanReadResult::ReadFailed;
    }
  }
}

std::string FormatBScanSample(double v) {
  char buf[128];
  auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 2);
  // If the fixed form does not fit the buffer, the error code sends the value on to the shortest
  // form.
  if (r.ec == std::errc()) {
    double back = 0;
    std::from_chars(buf, r.ptr, back);
    // 12 becomes "12.00" and reads back equal, so it is kept; 0.125 becomes "0.12", which does
    // not, and is written as "0.125". The 40-character limit sends huge whole values such as 1e50
    // to the exponent form, although their fixed text would read back too.
    if (back == v && r.ptr - buf <= 40) return std::string(buf, r.ptr);
  }
  // A fraction two decimals would change: the shortest text that reads back exactly.
  r = std::to_chars(buf, buf + sizeof buf, v);
  // The shortest text of a double is far below 128 characters, so the error code needs no test
  // here.
  return std::string(buf, r.ptr);
}

void WriteBScanSection(TagFile& file, const GPRBScan& bscan) {
  file.WriteSectionOpen(kBScanDataSection);
  // This count, like SAMPLECOUNT below, comes from the stored field and not from the vector's
  // size. Code that adds or removes traces or samples must update the fields as well, or the
  // readers will refuse the saved file.
  file.WriteInt("ASCANCOUNT", bscan.ascan_count);
  for (const GPRAScan& t : bscan.traces) {
    file.WriteSectionOpen(kAScanDataSection);
    file.WriteReal("XPOS", t.xpos);
    file.WriteReal("YPOS", t.ypos);
    file.WriteReal("ZPOS", t.zpos);
    file.WriteInt("POSFORMAT", t.pos_format);
    file.WriteInt("SAMPLECOUNT", t.sample_count);
    for (double v : t.samples) file.WriteDataLine(FormatBScanSample(v));
    file.WriteSectionClose(kAScanDataSection);
  }
  file.WriteSectionClose(kBScanDataSection);
}

void WriteBScanDisplaySection(TagFile& file, std::string_view section, const GPRBScanDisplay& d) {
  file.WriteSectionOpen(section);
  for (int ch = 0; ch < kBScanChannelCount; ++ch) {
    file.WriteSectionOpen(kBScanChannelNames[ch]);
    file.WriteInt("PROCESSTYPE", d.process_type[ch]);
    file.WriteInt("PALETTEUSAGE", d.palette_usage[ch]);
    file.WriteInt("PALETTE", d.palette[ch]);
    file.WriteInt("LOWBOUND", d.low_bound[ch]);
    file.WriteInt("HIGHBOUND", d.high_bound[ch]);
    file.WriteInt("CHANNELACTIVE", d.channel_active[ch]);
    file.WriteSectionClose(kBScanChannelNames[ch]);
  }
  // Must follow the last channel's close, because the reader takes this element only outside a
  // channel.
  file.WriteInt("INVALIDCOLOUR", d.invalid_colour);
  file.WriteSectionClose(section);
}

bool BScanFile::Write(const std::filesystem::path& path, std::string_view parent_name, std::string* cause) const {
  TagFile file;
  if (!file.Open(path, kBScanRoot, 'w')) {
    if (cause) *cause = file.WriteFailure();
    return false;
  }
  // The parent comes from the argument; the parent member read from the file is not written.
  file.WriteHeader(name, parent_name);
  WriteBScanSection(file, bscan);
  // The four copies match the numbers 0 to 3 that BScanDisplaySectionNumber accepts, and the
  // suffix is built as a single digit.
  for (int n = 0; n < 4; ++n)
    WriteBScanDisplaySection(file, std::string(kBScanDisplaySectionPrefix) + static_cast<char>('0' + n), display);
  if (file.Close()) return true;  // false when any line was refused or a write failed; the old file stays
  if (cause) *cause = file.WriteFailure();
  return false;
}

BScanReadResult OpenBScanFile(ProjectFile& project, const std::filesystem::path& path, BScanFile& doc,
                              Prompter& prompter, ReadError* error) {
  // Returns before anything is read, so doc and error stay untouched.
  if (!project.EnsureProjectOf(path) || !project.IsOpen()) return BScanReadResult::NoProject;
  // Stands in when the caller passes no error, so that the message below still has a cause to
  // show.
  ReadError local;
  ReadError& e = error ? *error : local;
  const BScanReadResult r = doc.Read(path, &e);
  const std::string_view message = BScanReadMessage(r);
  // After SectionFailed nothing is shown, so the caller learns of it only from the result and from
  // error.
  if (!message.empty()) prompter.Message(message, ReadErrorDetail(path, e));
  return r;
}

}  // namespace tervalon
