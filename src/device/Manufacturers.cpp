/*
 * Maps CV 8 manufacturer ids to names. fromTable parses tab-separated text, shipped parses the
 * bundled resource once, and nameOf formats each lookup, marking unknown ids and our own maker's
 * id.
 */
#include "Manufacturers.h"

#include "DecoderIdentity.h"

#include <QFile>

namespace {

constexpr char kTableResource[] = ":/dcc-manufacturers.tsv";
constexpr int kHighestId = 255;

} // namespace

Manufacturers Manufacturers::fromTable(const QByteArray &tsv)
{
    Manufacturers table;
    for (const QByteArray &rawLine : tsv.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        if (tab < 0)
            continue;
        bool ok = false;
        const int id = line.left(tab).toInt(&ok);
        const QString name = line.mid(tab + 1).trimmed();
        // A line with id 300, a first field such as "x1", or a blank name after the tab is
        // skipped. A later line for the same id replaces the earlier name, since QHash::insert
        // overwrites.
        if (!ok || id < 0 || id > kHighestId || name.isEmpty())
            continue;
        table.m_names.insert(id, name);
    }
    return table;
}

const Manufacturers &Manufacturers::shipped()
{
    static const Manufacturers table = [] {
        QFile file(QString::fromLatin1(kTableResource));
        // The table is built on the first call and kept. A resource that cannot be opened gives an
        // empty table, so every nameOf then says unknown.
        if (!file.open(QIODevice::ReadOnly))
            return Manufacturers{};
        return fromTable(file.readAll());
    }();
    return table;
}

QString Manufacturers::nameOf(int id) const
{
    const auto found = m_names.constFind(id);
    if (found == m_names.constEnd())
        return QStringLiteral("unknown (%1)").arg(id);
    if (id == OwnMakerId)
        return QStringLiteral("%1 (our own make)").arg(*found);
    return *found;
}
