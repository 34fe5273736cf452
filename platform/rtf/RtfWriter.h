#pragma once
#include "RichText.h"

#include <string>

// Writes a document as RTF that word processors (LibreOffice Writer,
// Microsoft Word) and ReadRtf open with the same paragraphs, text and
// character formatting. The output is pure ASCII: the document is declared
// Windows-1252, and every character outside ASCII is written as \uN with a
// "?" fall-back, characters beyond the Basic Multilingual Plane as a pair of
// surrogates. Each paragraph ends with \par; each run is a group that states
// its whole format (its font both for East Asian text, \dbch\af, and for the
// rest, \loch\f), so reading it back gives the runs as written.
//
// A line feed or carriage return inside a run is written as a line break
// (\line) and reads back as U+2028; other control characters but the
// tab are dropped. Point sizes are kept to the half point RTF can hold.
std::string WriteRtf(const RichDocument& document);
