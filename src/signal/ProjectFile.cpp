/*
 * Converts a signal layout to and from the bytes of a project file. contentsOf copies the
 * controller, the slot signals and the wiring tables into a ProjectContents, and encode writes
 * that as little-endian fields after a length-prefixed magic. decode parses the bytes back through
 * a Reader whose failure is sticky, so the whole file is read before a single check. apply then
 * rebuilds a layout from decoded contents, keeping only the signals whose model the libraries
 * still hold and only the stored wires that fit those signals.
 */
#include "ProjectFile.h"

#include "GrcLibraries.h"

#include <QtEndian>

namespace ProjectFile {

namespace {

void putInt32(QByteArray &bytes, qint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes.append(raw, 4);
}

// A text field is a 32-bit count of UTF-16 code units, then two little-endian bytes per unit, so a
// two-character name takes 4 + 4 = 8 bytes.
void putText(QByteArray &bytes, const QString &text)
{
    putInt32(bytes, qint32(text.size()));
    for (const QChar c : text) {
        char raw[2];
        qToLittleEndian(c.unicode(), raw);
        bytes.append(raw, 2);
    }
}

// Each entry takes three 32-bit fields, so the one-byte signal and pad are widened here; readEntry
// narrows them back.
void putEntry(QByteArray &bytes, const WireEntry &entry)
{
    putInt32(bytes, entry.value);
    putInt32(bytes, entry.signal);
    putInt32(bytes, entry.pad);
}

// Once any read runs past the end, the reader stays failed: every later read yields null or 0
// without moving, so pos() keeps the offset where the first failed read began. It holds a
// reference, so the array must outlive it.
class Reader
{
public:
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) {}

    bool failed() const { return m_failed; }
    qint64 pos() const { return m_pos; }
    qint64 remaining() const { return m_bytes.size() - m_pos; }

    const char *take(qint64 length)
    {
        if (m_failed || length < 0 || length > remaining()) {
            m_failed = true;
            return nullptr;
        }
        const char *data = m_bytes.constData() + m_pos;
        m_pos += length;
        return data;
    }
    quint8 readByte()
    {
        const char *data = take(1);
        return data ? quint8(*data) : 0;
    }
    qint32 readInt32()
    {
        const char *data = take(4);
        return data ? qFromLittleEndian<qint32>(data) : 0;
    }
    QString readText()
    {
        const qint32 length = readInt32();
        // The count is checked against the bytes present before the string is allocated, so a
        // length of 1,000,000 with 50 bytes left fails here instead of allocating.
        if (length < 0 || qint64(length) * 2 > remaining()) {
            m_failed = true;
            return {};
        }
        const char *data = take(qint64(length) * 2);
        if (!data)
            return {};
        QString text(length, Qt::Uninitialized);
        for (qint32 i = 0; i < length; ++i)
            text[i] = QChar(qFromLittleEndian<quint16>(data + 2 * i));
        return text;
    }
    WireEntry readEntry()
    {
        WireEntry entry;
        entry.value = readInt32();
        // The slot and pad are bytes kept in 32-bit fields.
        entry.signal = quint8(readInt32());
        entry.pad = quint8(readInt32());
        return entry;
    }

private:
    const QByteArray &m_bytes;
    qint64 m_pos = 0;
    bool m_failed = false;
};

ReadError shortFile(const Reader &reader)
{
    return {QStringLiteral("the file ends too early (at byte %1)").arg(reader.pos()), false};
}

} // namespace

ProjectContents contentsOf(const SignalLayout &layout)
{
    ProjectContents contents;
    contents.outputs = layout.controller().outputs();
    contents.controllerLeft = layout.controller().left();
    contents.controllerTop = layout.controller().top();
    // Records are indexed by slot minus one; an empty slot keeps its default record with slot 0,
    // which encode writes as the number alone.
    for (int slot = 1; slot <= SignalLayout::kSlots; ++slot) {
        auto &record = contents.slotRecords.at(std::size_t(slot - 1));
        if (const Signal *signal = layout.signalAt(slot)) {
            record = {slot, signal->familyName(), signal->itemName(), signal->left(),
                      signal->top()};
        }
        auto &wiring = contents.wiring.at(std::size_t(slot - 1));
        wiring = {layout.outputWiring(slot), layout.commonWiring(1, slot),
                  layout.commonWiring(2, slot)};
    }
    return contents;
}

QByteArray encode(const ProjectContents &contents)
{
    QByteArray bytes;
    // The magic goes out with its own length byte first; decode reads that byte to know how many
    // bytes to compare.
    bytes.append(char(3));
    bytes.append(kMagic, 3);
    putInt32(bytes, contents.version);
    putInt32(bytes, contents.outputs);
    putInt32(bytes, contents.controllerLeft);
    putInt32(bytes, contents.controllerTop);
    for (const auto &record : contents.slotRecords) {
        putInt32(bytes, record.slot);
        // Empty slots carry no names or position, so records vary in size and decode must branch
        // on the same test.
        if (record.slot <= 0)
            continue;
        putText(bytes, record.family);
        putText(bytes, record.item);
        putInt32(bytes, record.left);
        putInt32(bytes, record.top);
    }
    // Eight wiring rows follow the slot records, each holding three 12-byte entries, or 36 bytes
    // per row.
    for (const auto &wiring : contents.wiring) {
        putEntry(bytes, wiring.output);
        putEntry(bytes, wiring.common1);
        putEntry(bytes, wiring.common2);
    }
    return bytes;
}

std::variant<ProjectContents, ReadError> decode(const QByteArray &bytes)
{
    Reader reader(bytes);
    // On an empty file readByte fails, so take returns null and the file is reported as not a
    // project.
    const int magicLength = reader.readByte();
    const char *magic = reader.take(magicLength);
    if (!magic || QByteArrayView(magic, magicLength) != QByteArrayView(kMagic))
        return ReadError{QStringLiteral("not a signal project"), true};
    ProjectContents contents;
    contents.version = reader.readInt32();
    // A failed read leaves version 0, so a short file is reported here before its version is
    // judged.
    if (reader.failed())
        return shortFile(reader);
    if (contents.version >= 2)
        return ReadError{
            QStringLiteral("it was made by a newer program (version %1)").arg(contents.version),
            false};
    contents.outputs = reader.readInt32();
    contents.controllerLeft = reader.readInt32();
    contents.controllerTop = reader.readInt32();
    for (auto &record : contents.slotRecords) {
        record.slot = reader.readInt32();
        // Negative slot numbers count as empty, which matches encode writing no further fields for
        // them.
        if (record.slot <= 0) {
            record.slot = 0;
            continue;
        }
        if (record.slot > SignalLayout::kSlots && !reader.failed())
            return ReadError{QStringLiteral("it names slot %1 (at byte %2)")
                                 .arg(record.slot)
                                 .arg(reader.pos() - 4),
                             false};
        // Records keep file order, not slot order, so two records may name the same slot; apply
        // keeps the first.
        record.family = reader.readText();
        record.item = reader.readText();
        record.left = reader.readInt32();
        record.top = reader.readInt32();
    }
    for (auto &wiring : contents.wiring) {
        wiring.output = reader.readEntry();
        wiring.common1 = reader.readEntry();
        wiring.common2 = reader.readEntry();
    }
    // Wiring reads are not checked one by one; a file cut short leaves the reader failed and is
    // caught here.
    if (reader.failed())
        return shortFile(reader);
    return contents;
}

QStringList apply(const ProjectContents &contents, const GrcLibraries &libraries,
                  SignalLayout &layout)
{
    QStringList missing;
    // The layout is cleared first because recreateController refuses while any signal exists.
    layout.clear();
    layout.recreateController({contents.controllerLeft, contents.controllerTop}, contents.outputs);
    for (const auto &record : contents.slotRecords) {
        if (record.slot == 0)
            continue;
        const GrcLibrary *library = libraries.findLibrary(record.family);
        const GrcItem *item = library ? library->findItem(record.item) : nullptr;
        // The slot is skipped and reported, and its stored wires are then dropped below because
        // signalAt finds nothing there.
        if (!item) {
            missing << QStringLiteral("Signal %1: the model \"%2\" of family \"%3\" was not found.")
                           .arg(record.slot)
                           .arg(record.item, record.family);
            continue;
        }
        // A slot named twice keeps its first signal.
        if (!layout.signalAt(record.slot))
            layout.createSignal(record.slot, *item, record.family, {record.left, record.top});
    }
    // createSignal has already wired each new signal automatically; this loop replaces outputs
    // 1..8 and their slot commons with the stored entries.
    for (int k = 1; k <= SignalLayout::kSlots; ++k) {
        const auto &wiring = contents.wiring.at(std::size_t(k - 1));
        // An entry that contradicts its own position, or names a signal or pad that is not
        // there (a model missing from the libraries), is no wire: its output stays free.
        const Signal *lamp = layout.signalAt(wiring.output.signal);
        // For example, position 3 holding value 3, signal 2 and pad 1 is kept only if slot 2
        // exists and has a pad at index 1; a value of 4 at that position is dropped.
        const bool outputSound = wiring.output.value == k && lamp && wiring.output.pad >= 1 &&
                                 lamp->hasPad(wiring.output.pad);
        layout.outputWiring(k) = outputSound ? wiring.output : WireEntry{};
        const Signal *common = layout.signalAt(k);
        const bool commonSound = common && common->hasPad(0);
        layout.commonWiring(1, k) =
            commonSound && wiring.common1.signal == k ? wiring.common1 : WireEntry{};
        layout.commonWiring(2, k) =
            commonSound && wiring.common2.signal == k ? wiring.common2 : WireEntry{};
    }
    // Pad connections and aspect rows were built from the automatic wiring, so both are rebuilt
    // from the restored tables, pads first because mapMask reads their connections.
    layout.connectPadsToWiring();
    layout.buildAspectRows();
    return missing;
}

} // namespace ProjectFile
