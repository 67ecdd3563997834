#pragma once

#include "printing/PreparedReport.h"

#include <QString>

// A prepared report in a file of its own (".kpr"): its pages as they were laid out and the
// template that styles them, so it opens again without the data that made it.
namespace report {

// Throws ReportError with a Turkish message when the file cannot be written.
void savePrepared(const PreparedReport& report, const QString& path);
// Throws ReportError when the file is not a prepared report or is damaged.
PreparedReport openPrepared(const QString& path);

} // namespace report
