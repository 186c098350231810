// Subjects as a user reads them: the bytes of a summary's subject, MIME encoded words decoded,
// turned into the UTF-16 text that the thread panes show and that matching looks at.
#pragma once

#include <string>
#include <string_view>

// What the user sees for the bytes of a subject. Encoded words (RFC 2047:
// "=?charset?B?base64?=" and "=?charset?Q?quoted?="), wherever they stand, are decoded, and
// the white space between two of them goes; a word that cannot be decoded (an unknown
// charset, bad base64, a word cut off) stays as it stands. The other bytes are UTF-8 when all
// of them are (a character cut off at the very end, as the summary's line pieces cut long
// subjects, is left out), otherwise text in the ANSI code page. Control characters that
// decoding brings in show as spaces, so that an encoded tab cannot move a pane's columns.
std::u16string QrDecodeSubject(std::string_view subject);
// The same, appended to `shown`.
void QrAppendDecodedSubject(std::string_view subject, std::u16string& shown);
// Whether the panes show the bytes of `subject` as they stand, each as the character of its
// value: true for ASCII without an encoded word, which a matcher may then take as it is.
bool QrIsShownAsItStands(std::string_view subject);

// The code page (platform/os/codepage.h) of a MIME charset name, in any letter case and with
// or without an RFC 2231 language suffix ("UTF-8*de"); 0 for a charset the program cannot read.
unsigned QrCharsetCodePage(std::string_view charset);
