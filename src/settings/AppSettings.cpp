/*
 * Loads and saves the program's settings file through IniFile, at the paths SettingsLocation
 * gives. read() fills m_values from the file, with each missing key falling back to its default.
 * It records in m_readProblem a file that exists but could not be used. write() reads the file
 * from disk again, sets only the keys it owns and saves the result to the write path, so keys it
 * does not own survive. readSpeedValues reads the SPEED section of any other file the same way.
 */
#include "AppSettings.h"

#include "IniFile.h"

#include <QDir>
#include <QFileInfo>

Q_LOGGING_CATEGORY(lcSettings, "zub.settings", QtInfoMsg)

namespace {

const QString kPathSection = QStringLiteral("path");
const QString kInitDirKey = QStringLiteral("InitDir");
const QString kSetupSection = QStringLiteral("setup");
const QString kComPortKey = QStringLiteral("ComPort");
const QString kCvSection = QStringLiteral("CV");
const QString kCvNameKey = QStringLiteral("Name");
const QString kSpeedSection = QStringLiteral("SPEED");

// A file that cannot be used is logged and an empty one is returned in its place, so every lookup
// falls to its default. The problem is recorded only when the caller passes somewhere to put it.
IniFile readOrEmpty(const QString &path, std::optional<SettingsProblem> *problem = nullptr)
{
    QString reason;
    if (std::optional<IniFile> file = IniFile::read(path, &reason))
        return *file;
    qCWarning(lcSettings) << "cannot read" << path << reason << "- using the defaults";
    if (problem)
        *problem = SettingsProblem{SettingsProblem::Stage::Read, path, reason};
    return {};
}

} // namespace

QString SettingsProblem::message() const
{
    const QString file = QDir::toNativeSeparators(path);
    if (stage == Stage::Read) {
        return QStringLiteral("The settings file %1 was not used: %2. The defaults apply, and "
                              "the file is left as it is.")
            .arg(file, reason);
    }
    return QStringLiteral("The settings could not be saved to %1: %2.").arg(file, reason);
}

AppSettings::AppSettings(const QString &programDir, const QString &defaultComPort)
    : AppSettings(SettingsLocation::forProgram(programDir), defaultComPort)
{}

// The defaults are in place before read() runs: speed holds kSpeedPoints copies of "0" and cvName
// is empty.
AppSettings::AppSettings(SettingsLocation location, const QString &defaultComPort)
    : m_location(std::move(location)),
      m_defaultComPort(defaultComPort), m_values{kDefaultInitDir,
                                                 defaultComPort,
                                                 {},
                                                 QStringList(kSpeedPoints, kDefaultSpeed)}
{}

// Looks up the keys "1" to "28" of the SPEED section. A file holding only 5=12 gives a list whose
// index 4 is "12" and all others "0".
QStringList AppSettings::speedValues(const IniFile &file)
{
    QStringList values;
    for (int point = 1; point <= kSpeedPoints; ++point)
        values << file.value(kSpeedSection, QString::number(point)).value_or(kDefaultSpeed);
    return values;
}

QStringList AppSettings::readSpeedValues(const QString &iniPath)
{
    return speedValues(readOrEmpty(iniPath));
}

void AppSettings::read()
{
    // Cleared first, so a problem from an earlier read does not outlive a later good one.
    m_readProblem.reset();
    const IniFile file = readOrEmpty(m_location.readPath(kFileName), &m_readProblem);
    m_values.initDir = file.value(kPathSection, kInitDirKey).value_or(kDefaultInitDir);
    m_values.comPort = file.value(kSetupSection, kComPortKey).value_or(m_defaultComPort);
    m_values.cvName = file.value(kCvSection, kCvNameKey).value_or(QString());
    m_values.speed = speedValues(file);
}

std::optional<SettingsProblem> AppSettings::write(const std::optional<QString> &initDir,
                                                  const QString &comPort, const QString &cvName)
{
    // The two paths differ when the program folder is not writable and an old file still lies
    // beside the program. The file is then read from there and saved in the configuration folder,
    // carrying its other keys along.
    const QString source = m_location.readPath(kFileName);
    const QString target = m_location.writePath(kFileName);
    QString reason;
    std::optional<IniFile> file = IniFile::read(source, &reason);
    if (!file) {
        qCWarning(lcSettings) << "cannot read" << source << reason << "- settings not written";
        // Saving anyway would replace the keys that could not be read.
        return SettingsProblem{SettingsProblem::Stage::Save, target,
                               QStringLiteral("%1 could not be read (%2)")
                                   .arg(QDir::toNativeSeparators(source), reason)};
    }

    // A refused key is only logged; the other keys are still set and the file is saved.
    const auto set = [&file](const QString &section, const QString &key, const QString &value) {
        if (!file->setValue(section, key, value))
            qCWarning(lcSettings) << "cannot store" << section << key << value;
    };
    if (initDir)
        set(kPathSection, kInitDirKey, *initDir);
    set(kSetupSection, kComPortKey, comPort);
    if (!cvName.isEmpty())
        set(kCvSection, kCvNameKey, cvName);

    // The configuration folder may not exist yet on a first run.
    if (!QDir().mkpath(QFileInfo(target).absolutePath()))
        reason = QStringLiteral("its folder cannot be created");
    else if (file->save(target, &reason))
        return std::nullopt;
    qCWarning(lcSettings) << "cannot write" << target << reason;
    return SettingsProblem{SettingsProblem::Stage::Save, target, reason};
}
