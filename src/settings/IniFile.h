#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// A Windows INI file read the way Windows reads it: section and key names match without regard
// to case, lines end in LF or CR LF, values are 8-bit text taken as they stand (no escapes, so
// "InitDir=c:\" is the value c:\). The file is kept as its lines, so a rewrite keeps comments,
// unknown sections and keys and their order, and changes only the keys that were set.
class IniFile
{
public:
    // Larger files are not read: a settings file that big is damage, and reading it would hold
    // up the first window.
    static constexpr qint64 kMaxFileSize = 1024 * 1024;

    static IniFile fromBytes(const QByteArray &content);
    // A missing file reads as an empty one; nothing when the file exists but cannot be read or
    // is larger than kMaxFileSize.
    static std::optional<IniFile> read(const QString &path, QString *errorText = nullptr);

    // The first matching key of the first matching section.
    std::optional<QString> value(const QString &section, const QString &key) const;
    // Replaces the key's value in place, or adds the key (and its section) when missing.
    // Refuses names and values that would break the line structure (line breaks, "]" in a
    // section name, "=" in a key name).
    bool setValue(const QString &section, const QString &key, const QString &value);

    // Lines end in CR LF.
    QByteArray toBytes() const;
    // Atomic: a failed save, a short write included, leaves the previous file as it was. A file
    // without its owner's write permission is never replaced, not even by root; a replaced file
    // keeps its permissions.
    bool save(const QString &path, QString *errorText = nullptr) const;

private:
    std::optional<qsizetype> findSection(const QString &section) const;

    QList<QByteArray> m_lines;
};
