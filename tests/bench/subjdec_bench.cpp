// What decoding subjects for the panes costs: 50,000 subjects of each kind decoded, against
// the baseline of widening the same bytes as they are; prints name=value lines.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "app/SUBJDEC.h"

namespace {

// For each kind the subjects are built once, outside the timing, and both the widening and the
// decoding then run over those same strings. Each is timed as the median of five passes. All
// passes share one string for their output, so the room it has gained is reused and growing it
// weighs little in the figures.
constexpr int kSubjects = 50000;

struct Kind {
  const char* name;
  const char* pattern;  // %05d takes the subject's number
};

// Patterns are printf formats, so a literal percent sign must be doubled. A \x escape takes in
// every hex digit after it, so a letter from a to f may not directly follow one.
const Kind kKinds[] = {
    {"ascii", "Topic %05d on offline readers and their lists"},
    {"encoded_q", "=?ISO-8859-1?Q?Gr=FC=DFe_aus_M=FCnchen_%05d?="},
    {"encoded_b_joined", "=?UTF-8?B?0J/RgNC40LLQtdGC?= =?UTF-8?B?INC40Lcg0JzQvtGB0LrQstGL?= %05d"},
    {"raw_utf8", "Caf\xC3\xA9 cr\xC3\xA8me et th\xC3\xA9 %05d"},
    {"raw_ansi", "R\xE9sum\xE9 des r\xE9ponses %05d"},
};

std::vector<std::string> SubjectsOf(const Kind& kind) {
  std::vector<std::string> subjects;
  for (int i = 0; i < kSubjects; ++i) {
    char subject[160];
    std::snprintf(subject, sizeof subject, kind.pattern, i);
    subjects.emplace_back(subject);
  }
  return subjects;
}

template <typename Work>
double MedianMilliseconds(Work work) {
  std::vector<double> times;
  for (int run = 0; run < 5; ++run) {
    const auto start = std::chrono::steady_clock::now();
    work();
    times.push_back(
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
            .count());
  }
  std::sort(times.begin(), times.end());
  // With five sorted times this is index 2, the third, so a single slow pass does not move the
  // result.
  return times[times.size() / 2];
}

}  // namespace

int main() {
  std::u16string line;
  std::size_t characters = 0;  // kept, so that the work is not optimized away
  for (const Kind& kind : kKinds) {
    const std::vector<std::string> subjects = SubjectsOf(kind);
    const double widen_ms = MedianMilliseconds([&] {
      for (const std::string& subject : subjects) {
        line.assign(subject.begin(), subject.end());
        characters += line.size();
      }
    });
    const double decode_ms = MedianMilliseconds([&] {
      for (const std::string& subject : subjects) {
        // Without this the line would grow through all the subjects and the character count would
        // add up earlier ones again.
        line.clear();
        QrAppendDecodedSubject(subject, line);
        characters += line.size();
      }
    });
    // Milliseconds for the whole set become nanoseconds per subject: 10 ms over 50,000 subjects is
    // 200 ns.
    std::printf("subject_decode_%s_ns=%.0f\n", kind.name, decode_ms * 1e6 / kSubjects);
    std::printf("subject_decode_%s_ratio=%.2f\n", kind.name, decode_ms / widen_ms);
  }
  // Goes to stderr, so stdout holds only the name=value lines.
  std::fprintf(stderr, "%zu characters\n", characters);
  return 0;
}
