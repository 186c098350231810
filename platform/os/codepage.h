// Text in the code pages that newsgroup subjects come in, turned into UTF-16.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace os {

// Code pages are known by their Windows numbers: 65001 UTF-8, 20127 US-ASCII, 28591 to 28606
// ISO-8859-1 to -16 (28600 -10, 28601 -11, 28604 -14 and 28606 -16 by their place in the
// series, as Windows has no such code pages), 1250 to 1258 Windows-1250 to -1258, 20866 KOI8-R
// and 21866 KOI8-U.
inline constexpr unsigned kCodePageUtf8 = 65001;
inline constexpr unsigned kCodePageAscii = 20127;

// Whether the program converts text in `code_page` (one of those above).
bool IsKnownCodePage(unsigned code_page);

// Appends `bytes`, text in `code_page`, to `out` as UTF-16. The conversion is the program's
// own and the same on every system, after the standard mappings, since Windows lacks some of
// these code pages and has older mappings of others. False, leaving `out` as it was, for a code
// page it does not know or bytes that are no text in it: a byte the code page leaves undefined,
// or a sequence that UTF-8 does not allow (an overlong form, a surrogate, a cut-off character).
bool AppendCodePageText(unsigned code_page, std::string_view bytes, std::u16string& out);

// Appends text in the ANSI code page: the system's on Win32, converted as the system converts
// it; Windows-1252 elsewhere. Every byte gives a character.
void AppendAnsiText(std::string_view bytes, std::u16string& out);

// Appends UTF-16 `text` to `out` as UTF-8, for files of the program's own that keep text so. A
// surrogate without its partner becomes U+FFFD.
void AppendUtf8Text(std::u16string_view text, std::string& out);

// How `bytes` read as UTF-8: the length of their longest start made of whole characters,
// whether one of those lies beyond ASCII, and whether the rest is one character that the end
// of the bytes has cut off (a lead byte and fewer continuation bytes than it announces).
struct Utf8Scan {
  std::size_t whole_length = 0;
  bool beyond_ascii = false;
  bool cut_off_at_end = false;
};
Utf8Scan ScanUtf8(std::string_view bytes);

}  // namespace os
