#pragma once
#include "RichText.h"

#include <string_view>

// Reads RTF as word processors and the Windows rich-edit control write it into
// the document model: the text of the body with bold, italic, underline,
// strike-out, font, size and colour. Tables of fonts and colours, style
// sheets, document information, pictures, objects, headers, footers and any
// other destination are read for what they tell or skipped; paragraph
// formatting, lists and tables are dropped, their text kept.
//
// Bytes that do not begin with "{\rtf" are plain text: UTF-8 when they are
// valid UTF-8 (a byte-order mark is dropped), Windows-1252 otherwise, one
// paragraph per line.
//
// Never throws on malformed input and never gives up on it: unbalanced
// braces, a file cut off anywhere, huge numbers and absurd nesting still give
// the text that can be read. Time and memory grow linearly with the input.
RichDocument ReadRtf(std::string_view bytes);

// The plain-text half of ReadRtf on its own.
RichDocument ReadPlainText(std::string_view bytes);
