#pragma once

#include <QList>
#include <QString>

#include <variant>

// CV numbers as the user lists them on the command line: "1-10,29,508-510".
namespace CvList {

inline constexpr int kFirstCv = 1;
inline constexpr int kLastCv = 65535;

struct Assignment
{
    int cv = 0;
    int value = 0;
};

// Ascending CVs without repeats, or a message saying what is wrong.
std::variant<QList<int>, QString> parse(const QString &text);
// "29=6": a CV and the byte to write to it.
std::variant<Assignment, QString> parseAssignment(const QString &text);

} // namespace CvList
