#pragma once
// Texts from files and the database on their way to a terminal: nothing in them
// may move the cursor, change colours, hide what follows or turn its direction.

#include <QString>

namespace platform {

// Control characters written as \t, \n, \r or \xHH, and the invisible and
// direction-changing characters (U+061C, U+180E, U+200B to U+200F, U+2028, U+2029,
// U+202A to U+202E, U+2060 to U+2064, U+2066 to U+2069, U+FEFF) as \u{HHHH}. With LineBreaks::Keep line feeds and tabs
// stay (a message of several lines, a tab-separated row); with LineBreaks::Escape a backslash is doubled as
// well, so that the text stays one field that can be read back.
enum class LineBreaks { Keep, Escape };
QString terminalText(const QString &text, LineBreaks breaks);

// A field shown in a message: at most 80 characters of it (then "..."), escaped
// as terminalText does; quotedField puts it in double quotes.
QString shownField(const QString &text);
QString quotedField(const QString &text);

} // namespace platform
