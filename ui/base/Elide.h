// Shortening a text to a width so that what tells items apart stays readable: a text ending in
// a part in brackets ("(*.mpg)" of a profile name, "(0x80)" of a DVD stream) keeps that part
// whole and gives up the middle instead.
#pragma once

#include <QString>

class QFontMetrics;

namespace elide {

// The bracketed end of `text` that tells it apart ("(*.mpg)"), or an empty text.
QString distinguishingEnd(const QString& text);

// `text` as it fits `width` pixels in `metrics`: itself when it fits; else its beginning, "…" and
// its distinguishing end; a text without one (or too narrow a width for it) ends in "…".
QString keepingEnd(const QString& text, const QFontMetrics& metrics, int width);

} // namespace elide
