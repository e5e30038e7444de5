#pragma once

#include "SettingsLocation.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

#include <optional>

Q_DECLARE_LOGGING_CATEGORY(lcSettings)

class IniFile;

// Why the settings file could not be read or saved, and which file it was: what the user is told
// once, so that no setting is lost without a word.
struct SettingsProblem
{
    enum class Stage { Read, Save };

    Stage stage = Stage::Save;
    QString path;
    QString reason;

    QString message() const;
};

// The program's settings file: read once at start-up, written at close. Keys it does not own
// are left as they are.
class AppSettings
{
public:
    static inline const QString kFileName = QStringLiteral("ZubProgrammer.INI");
    // The speed-curve page's reset reads its SPEED values from this second file.
    static inline const QString kResetFileName = QStringLiteral("ZUB_Programmer.INI");
    static inline const QString kDefaultInitDir = QStringLiteral("c:\\");
    static inline const QString kDefaultSpeed = QStringLiteral("0");
    static constexpr int kSpeedPoints = 28;

    struct Values
    {
        QString initDir;
        QString comPort;
        QString cvName;
        QStringList speed; // kSpeedPoints texts, for points 1 to 28
    };

    // defaultComPort is the port a first run tries; it is the platform's business.
    AppSettings(const QString &programDir, const QString &defaultComPort);
    AppSettings(SettingsLocation location, const QString &defaultComPort);

    // A missing, unreadable, oversized or malformed file, and every missing key, yield the
    // defaults. A file that exists but could not be used is named by readProblem().
    void read();
    const Values &values() const { return m_values; }
    const std::optional<SettingsProblem> &readProblem() const { return m_readProblem; }

    // initDir only when the open-file dialog chose a file, cvName only when not empty; the
    // port always. Says where and why when the file could not be written; an existing file
    // that cannot be read is not overwritten, so its other keys are not lost.
    std::optional<SettingsProblem> write(const std::optional<QString> &initDir,
                                         const QString &comPort, const QString &cvName);

    const SettingsLocation &location() const { return m_location; }

    // The SPEED values 1 to 28 of any settings file; "0" for each one missing.
    static QStringList readSpeedValues(const QString &iniPath);

private:
    static QStringList speedValues(const IniFile &file);

    SettingsLocation m_location;
    QString m_defaultComPort;
    Values m_values;
    std::optional<SettingsProblem> m_readProblem;
};
