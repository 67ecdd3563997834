#pragma once

#include <QByteArray>
#include <QString>

namespace report {

// Writes the file whole or not at all (an existing one is replaced); throws ReportError.
void saveWhole(const QString& path, const QByteArray& bytes);

} // namespace report
