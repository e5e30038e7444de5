/*
 * Checks that StatusPanelLook turns a DeviceStatus into the colours and texts of its panels.
 * Value-panel backgrounds follow the line indicator, voltage state, high load and programmer-lost
 * flags. Captions and the fixed text colours stay put, and panels alternate caption then value.
 */
#include "DeviceStatus.h"
#include "StatusPanelLook.h"

#include <QTest>

using namespace StatusPanelLook;

namespace {

// Expected colours, compared by QColor equality, so the RGB values must match exactly.
const QColor kGreen(0, 128, 0);
const QColor kRed(255, 0, 0);
const QColor kYellow(255, 255, 0);
const QColor kNavy(0, 0, 128);

} // namespace

class StatusPanelLookTest : public QObject
{
    Q_OBJECT

private slots:
    void valuePanelsAreColouredFromTheState_data()
    {
        QTest::addColumn<bool>("lineOn");
        QTest::addColumn<int>("voltageState");
        QTest::addColumn<bool>("highLoad");
        QTest::addColumn<bool>("lost");
        QTest::addColumn<QColor>("lineColour");
        QTest::addColumn<QColor>("voltageColour");
        QTest::addColumn<QColor>("voltageText");
        QTest::addColumn<QColor>("protectionColour");

        // With nothing set, the line is red, voltage yellow with navy text, and protection green.
        QTest::newRow("start-up") << false << 0 << false << false << kRed << kYellow << kNavy
                                  << kGreen;
        QTest::newRow("line on, enough voltage")
            << true << 2 << false << false << kGreen << kGreen << kYellow << kGreen;
        // voltageState 1 gives a red voltage panel, 2 gives green, and 0 gives yellow with navy
        // text.
        QTest::newRow("low or unreadable voltage")
            << true << 1 << false << false << kGreen << kRed << kYellow << kGreen;
        QTest::newRow("high load")
            << true << 2 << true << false << kGreen << kGreen << kYellow << kRed;
        // A lost port must not leave a green "all is well" panel.
        QTest::newRow("port lost")
            << false << 0 << false << true << kRed << kYellow << kNavy << kRed;
    }

    void valuePanelsAreColouredFromTheState()
    {
        QFETCH(bool, lineOn);
        QFETCH(int, voltageState);
        QFETCH(bool, highLoad);
        QFETCH(bool, lost);
        QFETCH(QColor, lineColour);
        QFETCH(QColor, voltageColour);
        QFETCH(QColor, voltageText);
        QFETCH(QColor, protectionColour);

        DeviceStatus status;
        status.lineIndicator = lineOn;
        status.voltageState = voltageState;
        status.highLoad = highLoad;
        status.programmerLost = lost;

        QCOMPARE(style(status, LinePanel).background, lineColour);
        QCOMPARE(style(status, LinePanel).text, kYellow);
        QCOMPARE(style(status, VoltagePanel).background, voltageColour);
        QCOMPARE(style(status, VoltagePanel).text, voltageText);
        // In every row the current panel stays yellow with navy text, whatever the state.
        QCOMPARE(style(status, CurrentPanel).background, kYellow);
        QCOMPARE(style(status, CurrentPanel).text, kNavy);
        QCOMPARE(style(status, ProtectionPanel).background, protectionColour);
        QCOMPARE(style(status, ProtectionPanel).text, kYellow);
    }

    void captionsAndValues()
    {
        DeviceStatus status;
        status.lineText = QStringLiteral("ON");
        status.voltageText = QStringLiteral("14.50");
        status.currentText = QStringLiteral("0.25");
        status.protectionText = QStringLiteral(" HIGH Load");
        // One text per panel: even indices are fixed captions, odd indices echo the status fields
        // in the order line, voltage, current, protection.
        const QStringList texts{"DCC Line ",     "ON",   "Voltage (V) =",       "14.50",
                                "Current (A) =", "0.25", "Protection / Status", " HIGH Load"};
        for (int panel = 0; panel < kPanelCount; ++panel) {
            QCOMPARE(text(status, panel), texts.at(panel));
            // isValuePanel is true exactly for odd indices, pairing each caption with the value
            // after it.
            QCOMPARE(isValuePanel(panel), panel % 2 == 1);
        }
    }
};

QTEST_GUILESS_MAIN(StatusPanelLookTest)
#include "tst_statuspanellook.moc"
