#include "cli/Shown.h"


namespace cli {
namespace {

bool isControl(char32_t c)
{
    return c < 0x20 || c == 0x7f || (c >= 0x80 && c < 0xa0) || c == 0x2028 || c == 0x2029;
}

bool isStray(char32_t c)
{
    return c >= 0xd800 && c <= 0xdfff;  // a lone surrogate: a byte that was not UTF-8
}

// Two columns for the wide and full-width ranges of East Asian scripts (and the emoji blocks
// terminals draw wide), none for combining marks and format characters, else one.
int columnsOf(char32_t c)
{
    if (c == 0)
        return 0;
    const QChar::Category cat = QChar::category(c);
    if ((cat == QChar::Mark_NonSpacing || cat == QChar::Mark_Enclosing || cat == QChar::Other_Format) && c != 0xad)
        return 0;
    if (c >= 0x1160 && c <= 0x11ff)  // Hangul medial vowels and final consonants join the syllable
        return 0;
    if (c == 0x200b)
        return 0;
    const bool wide = c >= 0x1100
                      && (c <= 0x115f || c == 0x2329 || c == 0x232a || (c >= 0x2e80 && c <= 0xa4cf && c != 0x303f)
                          || (c >= 0xac00 && c <= 0xd7a3) || (c >= 0xf900 && c <= 0xfaff) || (c >= 0xfe10 && c <= 0xfe19)
                          || (c >= 0xfe30 && c <= 0xfe6f) || (c >= 0xff00 && c <= 0xff60) || (c >= 0xffe0 && c <= 0xffe6)
                          || (c >= 0x1f300 && c <= 0x1f64f) || (c >= 0x1f900 && c <= 0x1f9ff)
                          || (c >= 0x20000 && c <= 0x2fffd) || (c >= 0x30000 && c <= 0x3fffd));
    return wide ? 2 : 1;
}

// Each code point in turn, a lone surrogate (a stray byte) as itself.
template <typename F>
void forEachPoint(const QString& text, F f)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
            f(QChar::surrogateToUcs4(c, text[i + 1]));
            ++i;
        } else {
            f(char32_t(c.unicode()));
        }
    }
}

} // namespace

bool HasControl(const QString& text)
{
    bool found = false;
    forEachPoint(text, [&](char32_t c) { found = found || isControl(c) || isStray(c); });
    return found;
}

QString ShownName(const QString& name)
{
    if (!HasControl(name))
        return name;
    QString shown = QStringLiteral("$'");
    forEachPoint(name, [&](char32_t c) {
        switch (c) {
        case '\n': shown += QLatin1String("\\n"); return;
        case '\t': shown += QLatin1String("\\t"); return;
        case '\r': shown += QLatin1String("\\r"); return;
        case 0x1b: shown += QLatin1String("\\e"); return;
        case '\\': shown += QLatin1String("\\\\"); return;
        case '\'': shown += QLatin1String("\\'"); return;
        default: break;
        }
        if (isStray(c))  // the byte itself
            shown += QStringLiteral("\\x%1").arg(uint(c & 0xff), 2, 16, QLatin1Char('0'));
        else if (c < 0x80 && isControl(c))
            shown += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
        else if (isControl(c))  // the character, as UTF-8
            shown += QStringLiteral("\\u%1").arg(uint(c), 4, 16, QLatin1Char('0'));
        else
            shown += QString::fromUcs4(&c, 1);
    });
    return shown + u'\'';
}

QString Printable(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    forEachPoint(text, [&](char32_t c) {
        if (isControl(c) || isStray(c))
            shown += u'?';
        else
            shown += QString::fromUcs4(&c, 1);
    });
    return shown;
}

int Columns(const QString& text)
{
    int n = 0;
    forEachPoint(text, [&](char32_t c) { n += columnsOf(c); });
    return n;
}

QString FitColumns(const QString& text, int columns)
{
    if (Columns(text) <= columns)
        return text;
    // Room for the ellipsis; a wide character that would straddle the edge goes whole.
    QString kept;
    int used = 0;
    bool full = false;
    forEachPoint(text, [&](char32_t c) {
        const int w = columnsOf(c);
        full = full || used + w > columns - 1;
        if (full)
            return;
        kept += QString::fromUcs4(&c, 1);
        used += w;
    });
    return kept + u'…';
}

} // namespace cli
