#pragma once
#include "RichText.h"

class QFont;
class QTextCharFormat;
class QTextDocument;

// The largest font size the editor shows, in points.
inline constexpr int kMaxFontSize = 1638;

// Converts between the editor's document and the rich-text model that the RTF
// reader and writer work on. Each block of the editor is one paragraph and
// each run of equal formatting one text run; pictures, tables and other
// structure that the model cannot hold are dropped, their text kept.

// The character format of a run, resolved against the editor's default font,
// so that text without a size or colour of its own still gets one.
TextFormat ToTextFormat(const QTextCharFormat& format, const QFont& defaultFont);
// The editor's character format for a run; a run without a font name keeps
// the editor's default font.
QTextCharFormat ToCharFormat(const TextFormat& format);

RichDocument ToRichDocument(const QTextDocument& document);
// Replaces the whole content of document by rich; the load cannot be undone.
void FromRichDocument(const RichDocument& rich, QTextDocument& document);
