/*
 * Loads and stores the program's settings in an INI file: the initial directory, the COM port, a
 * CV name and a fixed number of speed points. The constructor fills every value with its default,
 * and read() replaces each one with the file's key where present. write() reads the file again,
 * changes only the keys it is given and saves the whole file to the location's write path,
 * creating that folder first. Keys the file lacks keep their defaults.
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

// A file that cannot be read is treated as empty, so every lookup below falls back to its default
// instead of failing.
IniFile readOrEmpty(const QString &path)
{
    if (std::optional<IniFile> file = IniFile::read(path))
        return *file;
    qCWarning(lcSettings) << "cannot read" << path << "- using the defaults";
    return {};
}

} // namespace

AppSettings::AppSettings(const QString &programDir, const QString &defaultComPort)
    : AppSettings(SettingsLocation::forProgram(programDir), defaultComPort)
{}

// The default port is kept apart from m_values so read() can fall back to it when the file has no
// ComPort key; the speed list starts as kSpeedPoints copies of kDefaultSpeed.
AppSettings::AppSettings(SettingsLocation location, const QString &defaultComPort)
    : m_location(std::move(location)),
      m_defaultComPort(defaultComPort), m_values{kDefaultInitDir,
                                                 defaultComPort,
                                                 {},
                                                 QStringList(kSpeedPoints, kDefaultSpeed)}
{}

// Keys run "1" to kSpeedPoints in the SPEED section; a missing key gives kDefaultSpeed, so the
// list always has exactly kSpeedPoints entries.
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
    const IniFile file = readOrEmpty(m_location.readPath(kFileName));
    m_values.initDir = file.value(kPathSection, kInitDirKey).value_or(kDefaultInitDir);
    m_values.comPort = file.value(kSetupSection, kComPortKey).value_or(m_defaultComPort);
    m_values.cvName = file.value(kCvSection, kCvNameKey).value_or(QString());
    m_values.speed = speedValues(file);
}

bool AppSettings::write(const std::optional<QString> &initDir, const QString &comPort,
                        const QString &cvName)
{
    const QString source = m_location.readPath(kFileName);
    // Unlike read(), an unreadable file stops the write: saving an empty IniFile would drop every
    // key this method does not set.
    std::optional<IniFile> file = IniFile::read(source);
    if (!file) {
        qCWarning(lcSettings) << "cannot read" << source << "- settings not written";
        return false;
    }

    const auto set = [&file](const QString &section, const QString &key, const QString &value) {
        if (!file->setValue(section, key, value))
            qCWarning(lcSettings) << "cannot store" << section << key << value;
    };
    // No initDir and an empty cvName leave the keys already in the file as they are.
    if (initDir)
        set(kPathSection, kInitDirKey, *initDir);
    set(kSetupSection, kComPortKey, comPort);
    if (!cvName.isEmpty())
        set(kCvSection, kCvNameKey, cvName);

    const QString target = m_location.writePath(kFileName);
    QString error;
    // The folder of the write path may not exist yet, so it is created before saving.
    if (!QDir().mkpath(QFileInfo(target).absolutePath()) || !file->save(target, &error)) {
        qCWarning(lcSettings) << "cannot write" << target << error;
        return false;
    }
    return true;
}
