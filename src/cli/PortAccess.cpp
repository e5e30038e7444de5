#include "PortAccess.h"

#include <QFileInfo>

#include <unistd.h>

PortAccess::Verdict PermissionPortAccess::check(const QString &device) const
{
    const QByteArray path = QFile::encodeName(device);
    if (!QFileInfo::exists(device))
        return {false, QStringLiteral("the device does not exist"),
                QStringLiteral("plug the adapter in, or choose another port")};
    if (::access(path.constData(), R_OK | W_OK) != 0)
        return {false, QStringLiteral("no permission to read and write it"),
                QStringLiteral("add yourself to the \"dialout\" group (sudo usermod -aG dialout "
                               "$USER), then log out and in again")};
    return {true, {}, {}};
}
