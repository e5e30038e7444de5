#pragma once

#include <QByteArray>
#include <QString>

#include <variant>

// The error text of a variant<value, QString> result, for QVERIFY2 messages; empty when the
// result holds a value. Valid until the next call.
template <typename Result> const char *errorOf(const Result &result)
{
    const QString *error = std::get_if<QString>(&result);
    static QByteArray text;
    text = error ? error->toUtf8() : QByteArray();
    return text.constData();
}
