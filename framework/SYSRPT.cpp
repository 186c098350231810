// The sections of the log that describe the machine: the header, memory and times.
#include <cinttypes>
#include <cstdio>

#include "framework/ASSERT.h"
#include "framework/QRLOG.h"
#include "framework/SYSINFO.h"
#include "platform/os/dirs.h"
#include "platform/os/file.h"
#include "platform/os/sysfacts.h"
#include "resources/messages.h"

namespace {

// The longest directory the header shows.
constexpr std::size_t kMaxDirectoryLength = 261;

// Writes whole lines, each opened by a tab, and remembers the first failure.
class SectionWriter {
 public:
  explicit SectionWriter(os::TextFile& file) : file_(file) {}

  // After one failed write the later lines are skipped and ok_ stays false, so callers can write a
  // whole section and check ok() once at the end.
  void Line(const std::string& text) {
    if (ok_) ok_ = file_.WriteString("\t" + text + "\n");
  }
  bool ok() const { return ok_; }

 private:
  os::TextFile& file_;
  bool ok_ = true;
};

// The format must take exactly one 64-bit value. The longest result here, "0x" with 16 digits,
// needs 19 of the 32 bytes including the terminator.
std::string Format(const char* format, std::uint64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

std::string LowerHex(std::uint64_t value) { return Format("%" PRIx64, value); }
std::string PrefixedLowerHex(std::uint64_t value) { return Format("0x%" PRIx64, value); }
// Pads to at least eight upper-case digits: 0x10000 becomes "0x00010000". A larger address keeps
// all its digits.
std::string Address(std::uint64_t value) { return Format("0x%08" PRIX64, value); }

std::string Pair(std::int64_t first, const char* between, std::int64_t second) {
  return std::to_string(first) + between + std::to_string(second);
}

void WriteVersion(SectionWriter& out) {
  const auto version = os::ProgramProductVersion();
  if (!version) {
    out.Line("Could not retrieve file version info");
    return;
  }
  out.Line("Nimbrel version " + std::to_string(version->most_significant >> 16) + "." +
           std::to_string(version->most_significant & 0xFFFF) + "." +
           std::to_string(version->least_significant >> 16) + "." +
           std::to_string(version->least_significant & 0xFFFF));
}

// A directory that does not exist on this system is passed over silently, while one that could not
// be read is reported to the user of QrReportError and gets no line. Neither touches the writer's
// state, so the header goes on and can still succeed.
void WriteDirectory(SectionWriter& out, const char* label, os::DirectoryFact fact,
                    const std::string& dir, os::ErrorCode error, unsigned failure_id) {
  if (fact == os::DirectoryFact::kNone) return;
  if (fact == os::DirectoryFact::kFailed) {
    QrReportError(error, failure_id);
    return;
  }
  // An overlong path is left out whole rather than cut; exactly 261 characters still pass.
  if (dir.size() > kMaxDirectoryLength) {
    QR_ASSERT(0);
    return;
  }
  out.Line(label + dir);
}

void WriteDirectories(SectionWriter& out) {
  std::string dir;
  os::DirectoryFact fact = os::GetSystemDir(dir);
  // The error code is read right after its own query, before the next directory call can replace
  // it. WriteDirectory uses it only when the fact is kFailed.
  WriteDirectory(out, "System directory ", fact, dir, os::LastError(), MSG_NO_SYSTEM_DIRECTORY);
  fact = os::GetWindowsDir(dir);
  WriteDirectory(out, "Windows directory ", fact, dir, os::LastError(), MSG_NO_WINDOWS_DIRECTORY);
  // This query answers only yes or no, so the current directory is either found or reported as
  // failed, never skipped as absent.
  fact = os::GetCurrentDir(dir) ? os::DirectoryFact::kFound : os::DirectoryFact::kFailed;
  WriteDirectory(out, "Current directory ", fact, dir, os::LastError(), MSG_NO_CURRENT_DIRECTORY);
}

// The names start with a space because they are appended straight to the number: type 4 gives
// "Keyboard type 4 (IBM enhanced)".
const char* KeyboardName(int type) {
  switch (type) {
    case 1: return " (XT-compatible)";
    case 2: return " (Olivetti)";
    case 3: return " (AT-compatible)";
    case 4: return " (IBM enhanced)";
    case 5: return " (Nokia 1050)";
    case 6: return " (Nokia 9140)";
    case 7: return " (Japanese)";
    default: return " (Unrecognized)";
  }
}

void WriteKeyboard(SectionWriter& out) {
  const auto keyboard = os::Keyboard();
  if (!keyboard) return;
  out.Line("Keyboard type " + std::to_string(keyboard->type) + KeyboardName(keyboard->type));
  out.Line("Keyboard subtype " + std::to_string(keyboard->subtype));
  out.Line("Number function keys: " + std::to_string(keyboard->function_keys));
}

// Matches the whole type number, so a value between the listed ones is unrecognized.
const char* ProcessorName(std::uint32_t type) {
  switch (type) {
    case 386: return " (Intel 386)";
    case 486: return " (Intel 486)";
    case 586: return " (Intel Pentium)";
    case 860: return " (Intel 860)";
    case 2000: return " (Mips R2000)";
    case 3000: return " (Mips R3000)";
    case 4000: return " (Mips R4000)";
    case 21064: return " (Alpha 21064)";
    default: return " (Unrecognized)";
  }
}

// The check comes first, so where process facts are not reported the system is not even asked.
// After that each optional fact is tested before it is read, and a missing one costs only its own
// line.
void WriteProcessor(SectionWriter& out) {
  if (!QrReportsProcessFacts()) return;
  const auto processor = os::Processor();
  if (!processor) return;
  if (processor->type)
    out.Line("Processor type " + std::to_string(*processor->type) +
             ProcessorName(*processor->type));
  // The mask is printed in hex without a prefix, unlike the sizes below: a mask of 15 shows as
  // "f", a page size of 4096 as "0x1000".
  out.Line("Active processor mask " + LowerHex(processor->active_mask));
  out.Line("Number of processors " + std::to_string(processor->count));
  if (processor->oem_id) out.Line("OEM ID " + std::to_string(*processor->oem_id));
  if (processor->min_address) out.Line("Min address " + Address(*processor->min_address));
  if (processor->max_address) out.Line("Max address " + Address(*processor->max_address));
  out.Line("Page size " + PrefixedLowerHex(processor->page_size));
  out.Line("Allocation granularity " + PrefixedLowerHex(processor->allocation_granularity));
}

void WriteScreen(SectionWriter& out) {
  const auto screen = os::Screen();
  if (!screen) return;
  out.Line("Screen size " + Pair(screen->width, "x", screen->height));
  // The button count and swap state are used only when a mouse is present.
  if (screen->mouse_present)
    out.Line("Mouse has " + std::to_string(screen->mouse_buttons) + " buttons" +
             (screen->buttons_swapped ? ", swapped" : ""));
  else
    out.Line("Mouse not present");
  if (screen->pen_windows) out.Line("Pen Windows");
  if (screen->debug_windows) out.Line("Debug Windows");
}

void WriteStartup(SectionWriter& out) {
  const os::StartupFacts startup = os::Startup();
  if (startup.desktop_name) out.Line("Desktop name" + *startup.desktop_name);
  // Position and size are independent: either can be written without the other.
  if (startup.position)
    out.Line("Startup position " + Pair(startup.position->first, ", ", startup.position->second));
  if (startup.size)
    out.Line("Startup size " + Pair(startup.size->first, "x", startup.size->second));
}

// The available amount goes first, as the labels' "avail/total" promises: 100 of 400 prints as
// "100/400".
void WriteMemoryPair(SectionWriter& out, const char* label, const os::MemoryPair& pair) {
  out.Line(label + Pair(pair.available, "/", pair.total));
}

}  // namespace

// The system facts must be worked out before this runs, because the version line and the processor
// section read the process-wide values. The result tells only whether the lines were written:
// facts that are missing or could not be read do not make it false.
bool QrWriteSystemHeader(os::TextFile& file) {
  SectionWriter out(file);
  WriteVersion(out);
  out.Line(std::string("OS Version ") + osVersionString);
  WriteDirectories(out);
  WriteKeyboard(out);
  WriteProcessor(out);
  WriteScreen(out);
  WriteStartup(out);
  return out.ok();
}

bool QrWriteMemorySection(os::TextFile& file) {
  // Having nothing to report counts as success, so the caller does not take it for a failed write.
  if (!QrReportsProcessFacts()) return true;
  const auto memory = os::Memory();
  if (!memory) return true;
  SectionWriter out(file);
  out.Line("Memory load " + std::to_string(memory->load_percent) + "%");
  WriteMemoryPair(out, "Physical memory avail/total ", memory->physical);
  // Pagefile and virtual memory are optional, unlike the load and physical memory, which are
  // written whenever memory facts exist.
  if (memory->pagefile) WriteMemoryPair(out, "Pagefile avail/total ", *memory->pagefile);
  if (memory->virtual_memory)
    WriteMemoryPair(out, "Virtual memory avail/total ", *memory->virtual_memory);
  return out.ok();
}

bool QrWriteTimesSection(os::TextFile& file, os::Seconds log_start_time) {
  SectionWriter out(file);
  // The difference of two wall-clock readings: a start of 1000 and a present of 1090 give 90
  // seconds. It follows any change to the clock made meanwhile, and can even be negative.
  out.Line("Elapsed time " + QrFormatDuration(os::Now() - log_start_time));
  if (QrReportsProcessFacts()) {
    // Unlike the memory section, this one writes a line saying that the times are missing.
    if (const auto times = os::GetProcessTimes())
      out.Line("Kernel time " + QrFormatDuration(times->kernel_seconds) + ", user time " +
               QrFormatDuration(times->user_seconds));
    else
      out.Line("Couldn't get process times");
  }
  return out.ok();
}
