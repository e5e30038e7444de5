#include "CvSource.h"
#include "VariantError.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The files `zub` reads CVs from and writes them to: CV files and CSV, told apart by the name.
class CvSourceTest : public QObject
{
    Q_OBJECT

private slots:
    void sourcesOfBothFormats()
    {
        QTemporaryDir dir;
        const QString csv = dir.filePath("a.csv");
        const QString ccv = dir.filePath("a.ccv");
        const QList<CvEntry> entries{{1, "Adresse \xe4", "3"}, {29, "", "6"}, {510, "x,y", "7"}};
        QVERIFY(!CvSource::save(csv, entries));
        QVERIFY(!CvSource::save(ccv, entries));
        for (const QString &path : {csv, ccv}) {
            const auto loaded = CvSource::load(path);
            QVERIFY2(std::holds_alternative<QList<CvEntry>>(loaded), errorOf(loaded));
            const QList<CvEntry> back = std::get<QList<CvEntry>>(loaded);
            QCOMPARE(back.size(), entries.size());
            for (qsizetype i = 0; i < back.size(); ++i) {
                QCOMPARE(back.at(i).cv, entries.at(i).cv);
                QCOMPARE(back.at(i).value, entries.at(i).value);
            }
        }
    }

    void badSources_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("named");
        QTest::newRow("CV not a number")
            << QByteArray("cv,checked,description,value\nabc,1,,3\n") << "\"abc\"";
        QTest::newRow("CV range") << QByteArray("cv,checked,description,value\n1-2,1,,3\n")
                                  << "\"1-2\"";
        QTest::newRow("CV twice") << QByteArray("cv,checked,description,value\n5,1,,3\n5,1,,4\n")
                                  << "CV 5 appears twice";
    }
    void badSources()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, named);
        QTemporaryDir dir;
        QFile file(dir.filePath("bad.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
        file.close();
        const auto loaded = CvSource::load(file.fileName());
        QVERIFY(std::holds_alternative<QString>(loaded));
        QVERIFY2(std::get<QString>(loaded).contains(named), qPrintable(std::get<QString>(loaded)));
        QVERIFY(std::get<QString>(loaded).contains(file.fileName()));
    }

    void valuesToWrite_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("byte") << "255" << true;
        QTest::newRow("blanks") << " 7 " << true;
        QTest::newRow("above a byte") << "256" << false;
        QTest::newRow("no reply mark") << "NR" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("negative") << "-1" << false;
    }
    void valuesToWrite()
    {
        QFETCH(QString, value);
        QFETCH(bool, accepted);
        const auto checked = CvSource::checkedValues({{1, {}, "3"}, {17, {}, value}}, "f.csv");
        QCOMPARE(std::holds_alternative<QList<CvEntry>>(checked), accepted);
        if (!accepted)
            QVERIFY(std::get<QString>(checked).contains(QStringLiteral("f.csv: CV 17")));
    }
};

QTEST_GUILESS_MAIN(CvSourceTest)
#include "tst_cvsource.moc"
