#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

// Lets test failures show Qt strings as text instead of bytes.
inline void PrintTo(const QString& text, std::ostream* out) {
    *out << '"' << text.toStdString() << '"';
}
inline void PrintTo(const QStringList& lines, std::ostream* out) {
    for (const QString& line : lines) *out << "\n  \"" << line.toStdString() << '"';
}
