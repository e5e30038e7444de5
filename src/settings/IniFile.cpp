/*
 * Keeps an INI file as its raw byte lines and parses each line only when a lookup needs it.
 * fromBytes splits the content into lines, and classify turns one line into a section header, a
 * key or neither. value and setValue find the first matching section header, then scan the lines
 * below it up to the next header. Text is converted between bytes and QString by decodeText and
 * encodeText. save writes the lines back with CR LF through a QSaveFile, so that a failure leaves
 * the old file in place.
 */
#include "IniFile.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace {

const QByteArray kUtf8Bom = QByteArrayLiteral("\xef\xbb\xbf");

// One parsed line; blank lines, comments and malformed lines are Other.
struct IniLine
{
    enum class Kind { Other, Section, Key };
    Kind kind = Kind::Other;
    QByteArray name;
    QByteArray value;
};

// Strips one pair of matching quotes: 'abc' gives abc, while "abc' and a lone quote stay as they
// are.
QByteArray unquoted(const QByteArray &value)
{
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front())
        return value.mid(1, value.size() - 2);
    return value;
}

// A header's name runs from after "[" to the last "]", so "[ path ] x" names path and "[abc" is
// Other. A key's value is everything after the first "=", so "k = a=b" gives k and a=b.
IniLine classify(QByteArray line)
{
    if (line.startsWith(kUtf8Bom))
        line.remove(0, kUtf8Bom.size());
    const QByteArray text = line.trimmed();
    if (text.startsWith('[')) {
        const qsizetype close = text.lastIndexOf(']');
        if (close > 0)
            return {IniLine::Kind::Section, text.mid(1, close - 1).trimmed(), {}};
        return {};
    }
    if (text.startsWith(';'))
        return {};
    const qsizetype equals = text.indexOf('=');
    // No "=" at all, or "=" first, leaves no key name, so the line counts as Other.
    if (equals <= 0)
        return {};
    return {IniLine::Kind::Key, text.left(equals).trimmed(),
            unquoted(text.mid(equals + 1).trimmed())};
}

bool sameName(const QByteArray &name, const QString &wanted)
{
    return QString::fromLatin1(name).compare(wanted, Qt::CaseInsensitive) == 0;
}

// Values are 8-bit text. Text that Latin-1 cannot hold (a path with Cyrillic letters, say) is
// stored as UTF-8 rather than lost, and read back as UTF-8 when its bytes are valid UTF-8.
QString decodeText(const QByteArray &bytes)
{
    const bool ascii = std::all_of(bytes.begin(), bytes.end(), [](char c) { return c >= 0; });
    if (!ascii) {
        // An invalid sequence, such as a single Latin-1 é byte, sets the error, and the bytes are
        // then taken as Latin-1, one character each.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8(bytes);
        if (!utf8.hasError())
            return text;
    }
    return QString::fromLatin1(bytes);
}

QByteArray encodeText(const QString &text)
{
    // Text that fits Latin-1 is stored one byte per character, which is how decodeText reads back
    // bytes that are not valid UTF-8; any other text is stored as UTF-8.
    const bool latin1 =
        std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() <= 0xff; });
    return latin1 ? text.toLatin1() : text.toUtf8();
}

// A NUL is refused along with CR and LF.
bool breaksLine(const QString &text)
{
    return text.contains(QLatin1Char('\n')) || text.contains(QLatin1Char('\r')) ||
           text.contains(QChar(0));
}

} // namespace

IniFile IniFile::fromBytes(const QByteArray &content)
{
    IniFile file;
    // A trailing newline leaves an empty last element: "a\nb\n" splits into a, b and an empty one,
    // which is dropped, while "a\nb" keeps both. Empty content gives no lines at all.
    file.m_lines = content.split('\n');
    if (content.isEmpty() || content.endsWith('\n'))
        file.m_lines.removeLast();
    for (QByteArray &line : file.m_lines) {
        // Dropping CR makes LF and CR LF files give the same lines; toBytes adds CR LF back.
        if (line.endsWith('\r'))
            line.chop(1);
    }
    return file;
}

std::optional<IniFile> IniFile::read(const QString &path, QString *errorText)
{
    const auto fail = [errorText](const QString &reason) -> std::optional<IniFile> {
        if (errorText)
            *errorText = reason;
        return std::nullopt;
    };
    const QString tooLarge = QStringLiteral("the file is larger than 1 MB");
    QFile file(path);
    // A missing file is not a failure, so write() can create the file.
    if (!file.exists())
        return IniFile{};
    // Checked before opening; the bounded read below covers what this check cannot see.
    if (file.size() > kMaxFileSize)
        return fail(tooLarge);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // Bounded even here: a pipe or a growing file has no size to check beforehand.
    const QByteArray content = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    // The read asked for one byte more than the limit, so getting that byte proves the file is too
    // large.
    if (content.size() > kMaxFileSize)
        return fail(tooLarge);
    return fromBytes(content);
}

std::optional<qsizetype> IniFile::findSection(const QString &section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        // Most lines are keys; telling them apart without a copy keeps a large file quick.
        if (!m_lines.at(i).contains('['))
            continue;
        const IniLine line = classify(m_lines.at(i));
        if (line.kind == IniLine::Kind::Section && sameName(line.name, section))
            return i;
    }
    return std::nullopt;
}

std::optional<QString> IniFile::value(const QString &section, const QString &key) const
{
    const std::optional<qsizetype> header = findSection(section);
    if (!header)
        return std::nullopt;
    // Only the first matching section is searched; a second header of the same name further down
    // is never read.
    for (qsizetype i = *header + 1; i < m_lines.size(); ++i) {
        const IniLine line = classify(m_lines.at(i));
        if (line.kind == IniLine::Kind::Section)
            break;
        if (line.kind == IniLine::Kind::Key && sameName(line.name, key))
            return decodeText(line.value);
    }
    return std::nullopt;
}

bool IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    // Names that are empty or blank are refused, since classify treats "=v" as Other. A key
    // starting with "[" or ";" is refused because it would read back as a header or a comment.
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty() || breaksLine(section) ||
        breaksLine(key) || breaksLine(value) || section.contains(QLatin1Char(']')) ||
        key.contains(QLatin1Char('=')) || key.startsWith(QLatin1Char('[')) ||
        key.startsWith(QLatin1Char(';')))
        return false;

    const std::optional<qsizetype> header = findSection(section);
    if (!header) {
        // A new section goes at the end, after one blank separator line unless the file is empty
        // or already ends in a blank line.
        if (!m_lines.isEmpty() && !m_lines.last().trimmed().isEmpty())
            m_lines.append(QByteArray());
        m_lines.append('[' + encodeText(section) + ']');
        m_lines.append(encodeText(key) + '=' + encodeText(value));
        return true;
    }

    // The new key goes after the section's last key line, so blank lines and comments before the
    // next header stay below it. With [path], a=1, a comment and then [setup], the key lands right
    // after a=1.
    qsizetype insertAt = *header + 1;
    for (qsizetype i = *header + 1; i < m_lines.size(); ++i) {
        const IniLine line = classify(m_lines.at(i));
        if (line.kind == IniLine::Kind::Section)
            break;
        if (line.kind != IniLine::Kind::Key)
            continue;
        if (sameName(line.name, key)) {
            // Keep the key's spelling as the file has it.
            m_lines[i] = line.name + '=' + encodeText(value);
            return true;
        }
        insertAt = i + 1;
    }
    m_lines.insert(insertAt, encodeText(key) + '=' + encodeText(value));
    return true;
}

QByteArray IniFile::toBytes() const
{
    QByteArray content;
    // The last line also gets CR LF, so fromBytes reads the same lines back.
    for (const QByteArray &line : m_lines)
        content += line + "\r\n";
    return content;
}

bool IniFile::save(const QString &path, QString *errorText) const
{
    const auto fail = [errorText](const QString &reason) {
        if (errorText)
            *errorText = reason;
        return false;
    };
    // Root may replace any file, so the owner's write bit is what says the user meant it to stay.
    const QFileInfo existing(path);
    if (existing.exists() && !existing.permissions().testFlag(QFileDevice::WriteOwner))
        return fail(QStringLiteral("the file is read-only"));

    // Writes go to a temporary file that commit() moves over path.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const QByteArray bytes = toBytes();
    const qint64 written = file.write(bytes);
    if (written < 0)
        return fail(file.errorString());
    // A full disk shows as a short write without an error, or, for a buffered write, as a failed
    // flush that the commit would not notice. Leaving without a commit drops the temporary file.
    if (written != bytes.size() || !file.flush())
        return fail(QStringLiteral("only part of the file could be written (is the disk full?)"));
    if (!file.commit())
        return fail(file.errorString());
    return true;
}
