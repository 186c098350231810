// Writing the log's entries.
#include "framework/QRLOGENT.h"

// Turns log entries into lines of text and tells the log whether the file took them. An entry that
// a brief write leaves out still returns true, because false stops the log's walk. Begun entries
// deepen the indentation for what follows, and finished ones take it back.
std::string QrLogEntry::Prefix(const Output& out) const {
  return out.indentation + cls_->name + " #" + std::to_string(serial_) + " ";
}

bool QrConstructedEntry::Write(Output& out, bool detailed) const {
  return !detailed || out.Line(Prefix(out) + "constructed");
}

bool QrDestroyedEntry::Write(Output& out, bool detailed) const {
  return !detailed || out.Line(Prefix(out) + "destroyed, lasted " + QrFormatDuration(lifetime_));
}

bool QrObjectMessageEntry::Write(Output& out, bool) const { return out.Line(Prefix(out) + text_); }

bool QrScopeBegunEntry::Write(Output& out, bool detailed) const {
  if (detailed_only_ && !detailed) return true;
  // Indents only after the line is written: a failed entry stays in the log and is written again,
  // which would otherwise indent twice.
  if (!out.Line(Prefix(out) + kind_ + name_ + " begun")) return false;
  out.Indent();
  return true;
}

bool QrScopeFinishedEntry::Write(Output& out, bool detailed) const {
  if (detailed_only_ && !detailed) return true;
  // The indentation is kept when the line fails, so writing the entry again changes nothing.
  const std::string saved = out.indentation;
  // Done before the line, so that it aligns with its begun line.
  out.Outdent();
  if (out.Line(Prefix(out) + kind_ + name_ + " finished, lasted " + QrFormatDuration(duration_)))
    return true;
  out.indentation = saved;
  return false;
}

bool QrMessageEntry::Write(Output& out, bool) const { return out.Line(out.indentation + text_); }
