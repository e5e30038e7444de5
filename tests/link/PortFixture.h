#pragma once

#include "HostSystem.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

// A fake system in a temporary folder: devices, /proc, /etc/group and lock folders, seen by a
// user who is not the one running the tests.
class PortFixture
{
public:
    static constexpr uint kUid = 4242;
    static constexpr uint kUserGid = 4242;
    static constexpr qint64 kOwnPid = 999;

    PortFixture() { m_user = {kUid, kUserGid, {kUserGid}, QStringLiteral("ana"), kOwnPid}; }

    QString host(const QString &path) const { return m_dir.path() + path; }

    void file(const QString &path, const QByteArray &bytes, uint mode = 0644)
    {
        QVERIFY(QDir().mkpath(QFileInfo(host(path)).path()));
        QFile out(host(path));
        QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(out.write(bytes), bytes.size());
        out.close();
        QCOMPARE(::chmod(QFile::encodeName(host(path)).constData(), mode), 0);
    }

    void link(const QString &path, const QString &target)
    {
        QVERIFY(QDir().mkpath(QFileInfo(host(path)).path()));
        QCOMPARE(::symlink(QFile::encodeName(target).constData(),
                           QFile::encodeName(host(path)).constData()),
                 0);
    }

    // The device node's group is whatever the tests run under; the fake group file names it.
    uint device(const QString &path = QStringLiteral("/dev/ttyUSB0"), uint mode = 0660)
    {
        file(path, QByteArray(), mode);
        return QFileInfo(host(path)).groupId();
    }

    // One line for the device's group, named and with the members given.
    void group(const QString &path, const QString &name, const QString &members)
    {
        const uint gid = QFileInfo(host(path)).groupId();
        file(QStringLiteral("/etc/group"), QStringLiteral("users:x:100:\n%1:x:%2:%3\nana:x:%4:\n")
                                               .arg(name)
                                               .arg(gid)
                                               .arg(members)
                                               .arg(kUserGid)
                                               .toUtf8());
    }

    void process(qint64 pid, const QByteArray &comm, const QStringList &openFiles = {})
    {
        const QString folder = QStringLiteral("/proc/%1").arg(pid);
        file(folder + QStringLiteral("/comm"), comm + '\n');
        QVERIFY(QDir().mkpath(host(folder + QStringLiteral("/fd"))));
        link(folder + QStringLiteral("/fd/0"), QStringLiteral("/dev/null"));
        for (int i = 0; i < openFiles.size(); ++i)
            link(folder + QStringLiteral("/fd/%1").arg(i + 3), openFiles.at(i));
    }

    void joinSessionGroup(uint gid) { m_user.sessionGroups << gid; }
    void runAsRoot() { m_user.uid = 0; }

    HostSystem system() const { return HostSystem(m_dir.path(), m_user); }

private:
    QTemporaryDir m_dir;
    UserIdentity m_user;
};
