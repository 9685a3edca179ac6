// Text from outside (file names, the transcoder's error lines) as the command line shows it on a
// terminal or in a line of a log: a control character would move the cursor, retitle the
// terminal or split one record into two, so none is ever written raw. Widths are counted in
// screen columns: a CJK character takes two, a combining accent none.
#pragma once

#include <QString>

namespace cli {

// A name as a shell would read it back: unchanged when it holds nothing unprintable, else whole
// in $'...' with each control character as an escape (\n, \t, \e, \x9b) and each byte that is
// not UTF-8 as \xHH.
QString ShownName(const QString& name);

// Free text with each control character (and each byte that is not UTF-8) replaced by "?".
QString Printable(const QString& text);

// True when the text holds a control character or a byte that is not UTF-8.
bool HasControl(const QString& text);

// The screen columns a printable text takes.
int Columns(const QString& text);

// The text cut to at most `columns` screen columns, ending in "…" when something was cut.
QString FitColumns(const QString& text, int columns);

} // namespace cli
