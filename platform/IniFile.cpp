/*
 * Reads and writes the INI file at path_ by reading the whole file again on every call. readLines
 * splits it into lines, and classify marks each one as a section header, a key or anything else.
 * readString and writeString then look for the first section whose name matches, ignoring case. A
 * write changes or inserts one line and writes the whole list back through atomicfile::write, so
 * lines the parser does not understand are kept. The int and bool functions call the string ones,
 * and parseInt holds the number rule.
 */
#include "platform/IniFile.h"

#include "platform/AtomicFile.h"

#include <QFile>
#include <QStringList>

#include <optional>

namespace {

struct Line {
    enum Kind { Other, Section, Key } kind = Other;
    QString name;  // section or key name, trimmed
    QString value; // key value, trimmed
};

// A header needs a ']' somewhere after the leading '[', so "[]" is a section with an empty name
// and "[abc" is Other. A key needs '=' after at least one character, so "=x" is Other. A line that
// starts with ';' is a comment even when it holds '='.
Line classify(const QString& raw)
{
    Line l;
    const QString t = raw.trimmed();
    if (t.startsWith(u'[')) {
        const qsizetype close = t.indexOf(u']');
        if (close > 0) {
            l.kind = Line::Section;
            l.name = t.mid(1, close - 1).trimmed();
        }
        return l;
    }
    if (t.startsWith(u';'))
        return l;
    const qsizetype eq = t.indexOf(u'=');
    if (eq > 0) {
        l.kind = Line::Key;
        l.name = t.left(eq).trimmed();
        l.value = t.mid(eq + 1).trimmed();
    }
    return l;
}

// nullopt when the file exists but cannot be read; empty list when it does not exist.
std::optional<QStringList> readLines(const QString& path)
{
    QFile f(path);
    if (!f.exists())
        return QStringList();
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromUtf8(f.readAll());
    QStringList lines = text.split(u'\n');
    // Dropping a trailing CR from each line lets files with CRLF line ends read the same as LF
    // files.
    for (QString& line : lines)
        if (line.endsWith(u'\r'))
            line.chop(1);
    // The empty last element comes from the file's final newline. Without removing it, each write
    // would add a blank line: "a\n" splits into ["a",""], which is joined and given a newline
    // again as "a\n\n".
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

bool sameName(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

IniFile::IniFile(QString path) : path_(std::move(path)) {}

QString IniFile::readString(const QString& section, const QString& key, const QString& def) const
{
    const auto lines = readLines(path_);
    if (!lines)
        return def;
    bool inSection = false;
    bool seenSection = false;
    for (const QString& raw : *lines) {
        const Line l = classify(raw);
        if (l.kind == Line::Section) {
            // Only the first section of a name counts, as with the classic functions.
            if (inSection)
                return def;
            inSection = !seenSection && sameName(l.name, section);
            seenSection = seenSection || inSection;
        } else if (inSection && l.kind == Line::Key && sameName(l.name, key)) {
            QString v = l.value;
            // A value in quotes such as "hi" gives hi. A lone quote character stays, because at
            // least two characters are needed.
            if (v.size() >= 2 && v.startsWith(u'"') && v.endsWith(u'"'))
                v = v.mid(1, v.size() - 2);
            return v;
        }
    }
    return def;
}

bool IniFile::parseInt(const QString& text, int* out)
{
    QString t = text.trimmed();
    bool negative = false;
    // The sign is read before the base prefix, so "-$10" gives -16, while "$-10" fails the digit
    // loop below.
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        negative = t.startsWith(u'-');
        t = t.mid(1);
    }
    int base = 10;
    if (t.startsWith(u'$')) {
        base = 16;
        t = t.mid(1);
    } else if (t.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
        base = 16;
        t = t.mid(2);
    }
    if (t.isEmpty())
        return false;
    // Only ASCII digits, plus a to f in either case for hex, get through, so a second sign or an
    // inner space is refused before toULongLong runs.
    for (QChar c : t) {
        const bool ok = base == 10 ? c.isDigit() && c.unicode() < 128
                                   : (c.isDigit() && c.unicode() < 128) || QStringLiteral("abcdefABCDEF").contains(c);
        if (!ok)
            return false;
    }
    bool ok = false;
    const qulonglong magnitude = t.toULongLong(&ok, base);
    if (!ok)
        return false;
    qlonglong value;
    if (base == 16) {
        // Hex text names a 32-bit pattern: $FFFFFFFF is -1.
        if (magnitude > 0xFFFFFFFFull)
            return false;
        // "$FFFFFFFF" has magnitude 4294967295, and casting it to quint32 and then qint32 gives
        // -1, so "-$FFFFFFFF" gives 1.
        value = static_cast<qint32>(static_cast<quint32>(magnitude));
    } else {
        // 2147483648 is let through so that "-2147483648" can become INT_MIN. Without a minus
        // sign, the range check below refuses it.
        if (magnitude > 2147483648ull)
            return false;
        value = static_cast<qlonglong>(magnitude);
    }
    if (negative)
        value = -value;
    if (value < INT_MIN || value > INT_MAX)
        return false;
    *out = static_cast<int>(value);
    return true;
}

int IniFile::readInt(const QString& section, const QString& key, int def) const
{
    int v = def;
    if (!parseInt(readString(section, key, QString()), &v))
        return def;
    return v;
}

bool IniFile::readBool(const QString& section, const QString& key, bool def) const
{
    // A value that does not parse, such as "yes", returns def rather than true.
    return readInt(section, key, def ? 1 : 0) != 0;
}

bool IniFile::writeString(const QString& section, const QString& key, const QString& value) const
{
    auto lines = readLines(path_);
    if (!lines)
        return false;

    const QString keyLine = key + u'=' + value;
    qsizetype sectionAt = -1;  // header line of the first matching section
    qsizetype insertAt = -1;   // after the last key line of that section
    bool replaced = false;
    for (qsizetype i = 0; i < lines->size(); ++i) {
        const Line l = classify(lines->at(i));
        if (l.kind == Line::Section) {
            // A header after the matching section ends the scan, so only the first section of that
            // name is edited, the same one readString reads.
            if (sectionAt >= 0)
                break;
            if (sameName(l.name, section)) {
                sectionAt = i;
                insertAt = i + 1;
            }
        } else if (sectionAt >= 0 && l.kind == Line::Key) {
            if (sameName(l.name, key)) {
                (*lines)[i] = keyLine;
                replaced = true;
                break;
            }
            // insertAt follows the last key line, so a new key goes right after it and before any
            // trailing comment or blank lines. If the section has no keys, the new key goes right
            // after the header.
            insertAt = i + 1;
        }
    }
    if (!replaced) {
        if (sectionAt >= 0) {
            lines->insert(insertAt, keyLine);
        } else {
            // When no section matches, a new section with the key is added at the end of the file.
            lines->append(u'[' + section + u']');
            lines->append(keyLine);
        }
    }

    // Lines are joined with LF and end with one newline, so a file that had CRLF line ends is
    // written back with LF.
    return atomicfile::write(path_, lines->join(u'\n').toUtf8() + '\n');
}

bool IniFile::writeInt(const QString& section, const QString& key, int value) const
{
    return writeString(section, key, QString::number(value));
}

bool IniFile::writeBool(const QString& section, const QString& key, bool value) const
{
    return writeString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}
