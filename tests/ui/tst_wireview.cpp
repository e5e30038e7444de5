#include "RecordingPrompts.h"
#include "ScriptedPort.h"
#include "TraceReader.h"
#include "TracingPort.h"
#include "VirtualLinkClock.h"
#include "WireView.h"

#include <QPushButton>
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
};

QTEST_MAIN(WireViewTest)
#include "tst_wireview.moc"
