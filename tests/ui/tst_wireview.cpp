#include "RecordingPrompts.h"
#include "ScriptedPort.h"
#include "TextPool.h"
#include "TraceReader.h"
#include "TracingPort.h"
#include "VirtualLinkClock.h"
#include "WireView.h"

#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The Wire view on a traced scripted port, capturing.
struct WireBench
{
    WireBench()
    {
        port.open(QStringLiteral("SCRIPTED"));
        view.setCapturing(true);
    }

    // A CV read of CV 8 as the link does it, ending with the reply's first byte.
    void cvRead()
    {
        port.write("C");
        scripted.reply("c", 3);
        port.readByte(10);
        port.write(QByteArray("\x00\x08", 2));
        scripted.reply("d", 40);
        port.readByte(50);
    }

    QString cell(int row, int column) const
    {
        return view.model().index(row, column).data().toString();
    }

    VirtualLinkClock clock;
    ScriptedPort scripted{clock};
    TracingPort port{scripted, clock};
    RecordingPrompts prompts;
    WireView view{port, prompts};
};

// Events numbered first, first + 1, ...: their time is their number.
QList<WireRow> numberedRows(int first, int count)
{
    QList<WireRow> rows;
    rows.reserve(count);
    for (int i = first; i < first + count; ++i)
        rows.append(WireRow{{i, WireEvent::Kind::In, quint8(i), {}}, QStringLiteral("'x'")});
    return rows;
}

QList<WireEvent> shownEvents(const WireModel &model)
{
    QList<WireEvent> events;
    for (int row = 0; row < model.rowCount(); ++row) {
        WireEvent event = model.event(row);
        event.ms -= model.originMs();
        events.append(event);
    }
    return events;
}

} // namespace

class WireViewTest : public QObject
{
    Q_OBJECT

private slots:
    // Bytes show up in a batch, not one by one, each with its time, direction, hex and meaning.
    void bytesShowInBatches()
    {
        WireBench b;
        b.clock.sleep(1000);
        b.cvRead();
        QCOMPARE(b.view.model().rowCount(), 0);
        QTRY_COMPARE(b.view.model().rowCount(), 5);
        const QStringList first{
            b.cell(0, WireModel::TimeColumn), b.cell(0, WireModel::DirectionColumn),
            b.cell(0, WireModel::HexColumn), b.cell(0, WireModel::MeaningColumn)};
        QCOMPARE(first, (QStringList{"0", "out", "43", "C CV Read"}));
        QCOMPARE(b.cell(1, WireModel::DirectionColumn), QStringLiteral("in"));
        QCOMPARE(b.cell(1, WireModel::MeaningColumn), QStringLiteral("'c'"));
        QCOMPARE(b.cell(1, WireModel::TimeColumn), QStringLiteral("3"));
        QCOMPARE(b.cell(3, WireModel::MeaningColumn), QStringLiteral("C operand 2 of 2"));
        QCOMPARE(b.cell(4, WireModel::TimeColumn), QStringLiteral("43"));
    }

    // Pause holds the view still; what came meanwhile is shown on resume, nothing lost.
    void pauseHoldsTheView()
    {
        WireBench b;
        b.port.write("V");
        QTRY_COMPARE(b.view.model().rowCount(), 1);
        b.view.pauseButton().click();
        QVERIFY(b.view.isPaused());
        b.cvRead();
        QTest::qWait(3 * WireView::kBatchIntervalMs);
        QCOMPARE(b.view.model().rowCount(), 1);
        b.view.pauseButton().click();
        QCOMPARE(b.view.model().rowCount(), 6);
        QCOMPARE(b.cell(1, WireModel::MeaningColumn), QStringLiteral("C CV Read"));
    }

    void clearEmptiesTheView()
    {
        WireBench b;
        b.cvRead();
        QTRY_COMPARE(b.view.model().rowCount(), 5);
        b.clock.sleep(500);
        b.port.write("I");
        b.view.clearButton().click();
        QCOMPARE(b.view.model().rowCount(), 0);
        QTest::qWait(2 * WireView::kBatchIntervalMs);
        QCOMPARE(b.view.model().rowCount(), 0);
        // Times start again from the first event after the clear.
        b.port.write("V");
        QTRY_COMPARE(b.view.model().rowCount(), 1);
        QCOMPARE(b.cell(0, WireModel::TimeColumn), QStringLiteral("0"));
    }

    // Save writes what the view shows as a trace the reader takes back unchanged.
    void saveWritesATrace()
    {
        WireBench b;
        b.port.setBaudRate(9600);
        b.cvRead();
        b.port.close();
        QTRY_COMPARE(b.view.model().rowCount(), 7);
        QTemporaryDir dir;
        const QString path = dir.filePath("wire.trace");
        b.prompts.fileAnswers.push_back(path);
        b.view.saveButton().click();
        QVERIFY(b.prompts.messages.isEmpty());
        const TraceReadResult read = TraceReader::readFile(path);
        QVERIFY2(read.isOk(), qPrintable(read.error));
        QList<WireEvent> events;
        for (const TraceEntry &entry : read.entries)
            events.append(entry.event);
        QCOMPARE(events, shownEvents(b.view.model()));
        QCOMPARE(events.constLast().note, QStringLiteral("close"));
    }

    void saveFailureIsTold()
    {
        WireBench b;
        b.port.write("V");
        QTRY_COMPARE(b.view.model().rowCount(), 1);
        b.prompts.fileAnswers.push_back(QStringLiteral("/nonexistent/wire.trace"));
        b.view.saveButton().click();
        QCOMPARE(b.prompts.messages.size(), 1);
        QVERIFY(b.prompts.messages.constFirst().startsWith(
            QLatin1String("Cannot save the wire trace /nonexistent/wire.trace: ")));
    }

    // A view that is not capturing leaves the port alone.
    void closedViewHearsNothing()
    {
        WireBench b;
        b.view.setCapturing(false);
        b.cvRead();
        QTest::qWait(2 * WireView::kBatchIntervalMs);
        QCOMPARE(b.view.model().rowCount(), 0);
    }

    // The oldest rows make way once the cap is reached.
    void rowsAreCapped()
    {
        WireModel model;
        QList<WireRow> rows;
        for (int i = 0; i < WireModel::kMaxRows + 10; ++i)
            rows.append(WireRow{{i, WireEvent::Kind::Out, quint8(i), {}}, {}});
        model.append(rows.mid(0, 20));
        model.append(rows.mid(20));
        QCOMPARE(model.rowCount(), WireModel::kMaxRows);
        QCOMPARE(model.event(0).ms, 10);
        QCOMPARE(model.event(WireModel::kMaxRows - 1).ms, WireModel::kMaxRows + 9);
        model.append(QList<WireRow>{rows.constFirst()});
        QCOMPARE(model.rowCount(), WireModel::kMaxRows);
        QCOMPARE(model.event(0).ms, 11);
    }

    // Filled in batches of any size, the model keeps the newest kMaxRows events, oldest first,
    // however often its ring has gone round; times stay counted from the first event.
    void keepsTheNewestEventsInOrder_data()
    {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("batch");
        const int cap = WireModel::kMaxRows;
        QTest::newRow("one short of the cap") << cap - 1 << 96;
        QTest::newRow("at the cap") << cap << 96;
        QTest::newRow("one past the cap") << cap + 1 << 96;
        QTest::newRow("two and a half times round") << cap * 5 / 2 << 96;
        QTest::newRow("batches larger than the cap") << cap * 3 + 7 << cap + 10;
        QTest::newRow("one event at a time past the cap") << cap + 300 << 1;
    }

    void keepsTheNewestEventsInOrder()
    {
        QFETCH(int, total);
        QFETCH(int, batch);
        WireModel model;
        for (int first = 0; first < total; first += batch)
            model.append(numberedRows(first, qMin(batch, total - first)));

        const int kept = qMin(total, WireModel::kMaxRows);
        QCOMPARE(model.rowCount(), kept);
        QCOMPARE(model.originMs(), 0);
        for (int row = 0; row < kept; ++row) {
            if (model.event(row).ms != total - kept + row)
                QFAIL(qPrintable(
                    QStringLiteral("row %1 holds event %2").arg(row).arg(model.event(row).ms)));
        }
        QCOMPARE(model.index(0, WireModel::TimeColumn).data().toString(),
                 QString::number(total - kept));
        QCOMPARE(model.index(kept - 1, WireModel::TimeColumn).data().toString(),
                 QString::number(total - 1));

        // Cleared, it starts again from its first row.
        model.clear();
        model.append(numberedRows(5, 3));
        QCOMPARE(shownEvents(model).size(), 3);
        QCOMPARE(model.event(0).ms, 5);
        QCOMPARE(model.event(2).ms, 7);
        QCOMPARE(model.index(2, WireModel::TimeColumn).data().toString(), QStringLiteral("2"));
    }

    // Once full, new events take the oldest rows' places: the row count stays, so the views
    // never renumber a hundred thousand rows per batch; they are told the rows changed.
    void aFullModelChangesRowsInPlace()
    {
        WireModel model;
        model.append(numberedRows(0, WireModel::kMaxRows));
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        for (int round = 0; round < 30; ++round)
            model.append(numberedRows(WireModel::kMaxRows + round * 96, 96));
        QCOMPARE(model.rowCount(), WireModel::kMaxRows);
        QCOMPARE(inserted.size(), 0);
        QCOMPARE(removed.size(), 0);
        QCOMPARE(reset.size(), 0);
        QCOMPARE(changed.size(), 30);
        const QModelIndex topLeft = changed.last().at(0).toModelIndex();
        const QModelIndex bottomRight = changed.last().at(1).toModelIndex();
        QCOMPARE(topLeft, model.index(0, 0));
        QCOMPARE(bottomRight, model.index(WireModel::kMaxRows - 1, WireModel::ColumnCount - 1));
        QCOMPARE(model.event(0).ms, 30 * 96);
    }

    // Through the view: a session longer than the cap shows the newest events with their
    // meanings, and rows saying the same thing share one text.
    void aLongSessionKeepsTheNewestRows()
    {
        WireBench b;
        const int reads = WireModel::kMaxRows / 5 + 7;
        b.view.pauseButton().click();
        for (int i = 0; i < reads; ++i)
            b.cvRead();
        b.view.pauseButton().click();
        const WireModel &model = b.view.model();
        QCOMPARE(model.rowCount(), WireModel::kMaxRows);
        // Each read is five events; the newest kMaxRows of them end with a whole read.
        QCOMPARE(b.cell(WireModel::kMaxRows - 5, WireModel::MeaningColumn),
                 QStringLiteral("C CV Read"));
        QCOMPARE(b.cell(WireModel::kMaxRows - 4, WireModel::MeaningColumn), QStringLiteral("'c'"));
        const QString first = b.cell(0, WireModel::MeaningColumn);
        const QString again = b.cell(5, WireModel::MeaningColumn);
        QCOMPARE(first, again);
        QVERIFY(first.isSharedWith(again));
    }

    // The pool shares equal texts and never grows past its bound.
    void textPoolSharesAndStaysBounded()
    {
        TextPool pool;
        const QString one = pool.shared(QStringLiteral("C CV Read").left(4));
        const QString two = pool.shared(QStringLiteral("C CV Read").left(4));
        QCOMPARE(one, QStringLiteral("C CV"));
        QVERIFY(one.isSharedWith(two));
        QVERIFY(!one.isSharedWith(pool.shared(QStringLiteral("other"))));
        for (int i = 0; i < TextPool::kMaxTexts * 2 + 3; ++i) {
            QCOMPARE(pool.shared(QString::number(i)), QString::number(i));
            QVERIFY(pool.size() <= TextPool::kMaxTexts);
        }
    }
};

QTEST_MAIN(WireViewTest)
#include "tst_wireview.moc"
