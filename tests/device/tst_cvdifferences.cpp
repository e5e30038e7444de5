/*
 * Checks compareCvs, which lists the CVs whose values differ between a decoder and a reference,
 * with words for what each difference means. It also checks referenceCvsOfRows, which turns table
 * rows into reference CV values. decoderCvs is a short-address locomotive baseline, and with
 * overrides a few CVs on a copy of it. shown flattens each CvDifference to "CV n: reference →
 * decoder | words" so that a whole result compares as one QStringList. Manufacturer names come
 * from Manufacturers::shipped().
 */
#include "CvDifferences.h"
#include "CvTable.h"
#include "Manufacturers.h"
#include "ReferenceCvs.h"

#include <QTest>

namespace {

// A Zimo locomotive decoder at short address 3, consist 5.
CvValues decoderCvs()
{
    // CV 29 = 6 leaves the long-address bit 0x20 clear, so CV 1 = 3 is the address in force, and
    // CV 8 = 145 is the id that is named Zimo.
    return {{1, 3}, {3, 10}, {7, 12}, {8, 145}, {17, 192}, {18, 3}, {19, 5}, {29, 6}};
}

CvValues with(CvValues cvs, std::initializer_list<std::pair<int, int>> changes)
{
    for (const auto &[cv, value] : changes)
        cvs.insert(cv, quint8(value));
    return cvs;
}

QStringList shown(const QList<CvDifference> &differences)
{
    QStringList lines;
    // The reference value comes before the decoder value, matching the arrow direction in the
    // expected lines.
    for (const CvDifference &difference : differences)
        lines << QStringLiteral("CV %1: %2 → %3 | %4")
                     .arg(difference.cv)
                     .arg(difference.reference)
                     .arg(difference.decoder)
                     .arg(difference.words);
    return lines;
}

} // namespace

class TestCvDifferences : public QObject
{
    Q_OBJECT

private slots:
    void differences_data()
    {
        QTest::addColumn<CvValues>("decoder");
        QTest::addColumn<CvValues>("reference");
        QTest::addColumn<QStringList>("lines");

        QTest::newRow("same") << decoderCvs() << decoderCvs() << QStringList{};
        QTest::newRow("short address")
            << with(decoderCvs(), {{1, 4}}) << decoderCvs()
            << QStringList{"CV 1: 3 → 4 | Address: 3 (short) → 4 (short)"};
        // CV 17 differs but CV 29 keeps the short address, so the words call the byte not in use
        // instead of naming an address.
        QTest::newRow("unused long address byte")
            << with(decoderCvs(), {{17, 210}}) << decoderCvs()
            << QStringList{"CV 17: 192 → 210 | long address, high byte (not in use)"};
        // Worked: CV 29 = 38 (0x26) turns the long bit on, and the address becomes (210 − 192) ×
        // 256 + 103 = 4711. Every CV that feeds the address repeats the same address words, and CV
        // 29 adds its own switch change after a semicolon.
        QTest::newRow("switched to the long address")
            << with(decoderCvs(), {{17, 210}, {18, 103}, {29, 38}}) << decoderCvs()
            << QStringList{
                   "CV 17: 192 → 210 | Address: 3 (short) → 4711 (long)",
                   "CV 18: 3 → 103 | Address: 3 (short) → 4711 (long)",
                   "CV 29: 6 → 38 | Address: 3 (short) → 4711 (long); Long address: off → on"};
        // Both sides are long, and only CV 18 differs: 100 against 103, so the reference gives 18
        // × 256 + 100 = 4708.
        QTest::newRow("long address moved")
            << with(decoderCvs(), {{17, 210}, {18, 103}, {29, 38}})
            << with(decoderCvs(), {{17, 210}, {18, 100}, {29, 38}})
            << QStringList{"CV 18: 100 → 103 | Address: 4708 (long) → 4711 (long)"};
        // An id with no shipped name is shown as unknown with the number in parentheses, and the
        // raw id change follows.
        QTest::newRow("manufacturer")
            << with(decoderCvs(), {{8, 3}}) << decoderCvs()
            << QStringList{"CV 8: 145 → 3 | Manufacturer: Zimo → unknown (3); "
                           "Manufacturer id: 145 → 3"};
        QTest::newRow("version") << with(decoderCvs(), {{7, 13}}) << decoderCvs()
                                 << QStringList{"CV 7: 12 → 13 | Version: 12 → 13"};
        QTest::newRow("consist reversed")
            << with(decoderCvs(), {{19, 0x85}}) << decoderCvs()
            << QStringList{"CV 19: 5 → 133 | Consist address: 5 → 5, reversed"};
        // 0x06 → 0x0D flips bits 0x01, 0x02 and 0x08. Analog (0x04) stays set and is not
        // mentioned, so only switches that changed are worded.
        QTest::newRow("two switches")
            << with(decoderCvs(), {{29, 0x0D}}) << decoderCvs()
            << QStringList{"CV 29: 6 → 13 | Direction: normal → reversed; Speed steps: 28/128 → "
                           "14; RailCom: off → on"};
        // A CV outside the identity set still gets a line, but with empty words after the bar.
        QTest::newRow("a CV that is no identity CV")
            << with(decoderCvs(), {{3, 20}}) << decoderCvs() << QStringList{"CV 3: 10 → 20 | "};
        // CV 40 exists only in the decoder and CV 41 only in the reference, and neither is listed,
        // so only CVs present on both sides are compared.
        QTest::newRow("only one side has it")
            << with(decoderCvs(), {{40, 1}}) << with(decoderCvs(), {{41, 1}}) << QStringList{};
        // The reference holds just CVs 1 and 29, so the decoder's other CVs are not reported.
        QTest::newRow("reference of a few CVs")
            << with(decoderCvs(), {{1, 9}}) << CvValues{{1, 3}, {29, 6}}
            << QStringList{"CV 1: 3 → 9 | Address: 3 (short) → 9 (short)"};
    }

    void differences()
    {
        QFETCH(CvValues, decoder);
        QFETCH(CvValues, reference);
        QFETCH(QStringList, lines);
        QCOMPARE(shown(compareCvs(decoder, reference, Manufacturers::shipped())), lines);
    }

    void referenceOfRows_data()
    {
        QTest::addColumn<QList<CvRow>>("rows");
        QTest::addColumn<CvValues>("values");

        // Rows may come in any order, and each value is keyed by the number in the first field. CV
        // 1 is taken even though its second field is false.
        QTest::newRow("by the number shown")
            << QList<CvRow>{{"29", true, "", "38"}, {"1", false, "", "3"}, {"17", true, "", "210"}}
            << CvValues{{1, 3}, {17, 210}, {29, 38}};
        QTest::newRow("first of duplicates")
            << QList<CvRow>{{"1", true, "", "3"}, {"1", true, "", "4"}} << CvValues{{1, 3}};
        // A first row whose value does not parse still claims its CV, so the later valid row for
        // CV 1 is ignored and nothing is kept.
        QTest::newRow("first of duplicates, even without a value")
            << QList<CvRow>{{"1", true, "", "x"}, {"1", true, "", "4"}} << CvValues{};
        // Values must be whole numbers from 0 to 255. Surrounding spaces are trimmed, so " 7 "
        // becomes 7, while 256, -1 and an empty text drop their rows.
        QTest::newRow("not a byte") << QList<CvRow>{{"1", true, "", "256"},
                                                    {"2", true, "", "-1"},
                                                    {"3", true, "", ""},
                                                    {"4", true, "", "255"},
                                                    {"5", true, "", " 7 "}}
                                    << CvValues{{4, 255}, {5, 7}};
        // The first field must be a bare number: a prefixed text, 0, an empty text and 65536 each
        // drop the row.
        QTest::newRow("caption not a CV") << QList<CvRow>{{"CV1", true, "", "3"},
                                                          {"0", true, "", "3"},
                                                          {"", true, "", "3"},
                                                          {"65536", true, "", "3"}}
                                          << CvValues{};
    }

    void referenceOfRows()
    {
        QFETCH(QList<CvRow>, rows);
        QFETCH(CvValues, values);
        QCOMPARE(referenceCvsOfRows(rows), values);
    }
};

QTEST_GUILESS_MAIN(TestCvDifferences)
#include "tst_cvdifferences.moc"
