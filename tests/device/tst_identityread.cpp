/*
 * Checks readIdentityCvs against a ScriptedDecoder that answers from a fixed CV table and records
 * each read as R followed by the CV number. The order is fixed: 7, 8, 1, 17, 18, 19, 29, then CV 9
 * when the configuration or the extra list asks for it, then the remaining extras once each,
 * skipping CVs already read. Progress reports one (done, total) pair per CV. Scripted per-CV
 * statuses show that a busy or unanswered CV lands in unread while reading goes on, and that a
 * cancelled answer stops the read.
 */
#include "IdentityRead.h"
#include "ScriptedDecoder.h"

#include <QTest>

namespace {

using Statuses = QHash<int, CvAnswerStatus>;

ScriptedDecoder decoderWith(quint8 configuration)
{
    ScriptedDecoder decoder;
    decoder.cvs = {{1, 5},  {3, 30}, {7, 10},
                   {8, 13}, {9, 2},  {17, 192},
                   {18, 3}, {19, 0}, {29, configuration}};
    return decoder;
}

// Builds the call log the decoder is expected to hold, e.g. {7, 8} becomes R7, R8.
QStringList reads(const QList<int> &cvs)
{
    QStringList calls;
    for (const int cv : cvs)
        calls << QStringLiteral("R%1").arg(cv);
    return calls;
}

} // namespace

// Lets the Statuses hash of this enum serve as a test data column and its values be compared.
Q_DECLARE_METATYPE(CvAnswerStatus)

class TestIdentityRead : public QObject
{
    Q_OBJECT

private slots:
    void readsInOrder_data()
    {
        QTest::addColumn<int>("configuration");
        QTest::addColumn<QList<int>>("extra");
        QTest::addColumn<QList<int>>("read");

        QTest::newRow("locomotive") << 0x06 << QList<int>{} << QList<int>{7, 8, 1, 17, 18, 19, 29};
        QTest::newRow("accessory adds CV 9")
            << 0x80 << QList<int>{} << QList<int>{7, 8, 1, 17, 18, 19, 29, 9};
        // Extras {3, 29, 1, 3} add only CV 3: 29 and 1 were already read and the second 3 is a
        // duplicate.
        QTest::newRow("extra CVs after, each once")
            << 0x06 << QList<int>{3, 29, 1, 3} << QList<int>{7, 8, 1, 17, 18, 19, 29, 3};
        QTest::newRow("CV 9 asked for by a locomotive's file")
            << 0x06 << QList<int>{9} << QList<int>{7, 8, 1, 17, 18, 19, 29, 9};
        // CV 9 comes right after CV 29 even though it is listed after CV 3 in the extras, and it
        // is read once.
        QTest::newRow("CV 9 asked for, accessory")
            << 0x80 << QList<int>{3, 9} << QList<int>{7, 8, 1, 17, 18, 19, 29, 9, 3};
    }

    void readsInOrder()
    {
        QFETCH(int, configuration);
        QFETCH(QList<int>, extra);
        QFETCH(QList<int>, read);

        ScriptedDecoder decoder = decoderWith(quint8(configuration));
        QList<std::pair<int, int>> progress;
        const IdentityReadResult result =
            readIdentityCvs(decoder, extra, [&progress](int done, int total) {
                progress.append({done, total});
            });
        QCOMPARE(decoder.calls, reads(read));
        QVERIFY(!result.cancelled);
        QVERIFY(result.unread.isEmpty());
        CvValues expected;
        for (const int cv : read)
            expected.insert(cv, decoder.cvs.value(cv));
        QCOMPARE(result.values, expected);
        QCOMPARE(progress.size(), read.size());
        // The final report is (n, n), n being the number of CVs read, e.g. (8, 8) for the
        // accessory row.
        QCOMPARE(progress.constLast(), std::make_pair(int(read.size()), int(read.size())));
    }

    void unansweredCvsAreNotedAndTheReadGoesOn_data()
    {
        QTest::addColumn<Statuses>("statuses");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<QList<int>>("read");
        // The CVs that answered, in CV order.
        QTest::addColumn<QList<int>>("values");

        QTest::newRow("one busy") << Statuses{{17, CvAnswerStatus::Busy}} << false
                                  << QList<int>{7, 8, 1, 17, 18, 19, 29, 9}
                                  << QList<int>{1, 7, 8, 9, 18, 19, 29};
        // Without CV 29's value, CV 9 is not read even though the table's configuration would call
        // for it.
        QTest::newRow("CV 29 unanswered, so no CV 9")
            << Statuses{{29, CvAnswerStatus::NoAnswer}} << false
            << QList<int>{7, 8, 1, 17, 18, 19, 29} << QList<int>{1, 7, 8, 17, 18, 19};
        // A Cancelled answer for CV 1 ends the read there and sets cancelled; CV 1 is listed in
        // unread, not in values.
        QTest::newRow("cancel ends it") << Statuses{{1, CvAnswerStatus::Cancelled}} << true
                                        << QList<int>{7, 8, 1} << QList<int>{7, 8};
    }

    void unansweredCvsAreNotedAndTheReadGoesOn()
    {
        QFETCH(Statuses, statuses);
        QFETCH(bool, cancelled);
        QFETCH(QList<int>, read);
        QFETCH(QList<int>, values);

        ScriptedDecoder decoder = decoderWith(0x80);
        decoder.readStatus = statuses;
        const IdentityReadResult result = readIdentityCvs(decoder);
        QCOMPARE(decoder.calls, reads(read));
        QCOMPARE(result.cancelled, cancelled);
        QCOMPARE(result.values.keys(), values);
        QCOMPARE(result.unread.size(), statuses.size());
        for (auto it = statuses.constBegin(); it != statuses.constEnd(); ++it)
            QCOMPARE(result.unread.value(it.key()), it.value());
    }
};

QTEST_GUILESS_MAIN(TestIdentityRead)
#include "tst_identityread.moc"
