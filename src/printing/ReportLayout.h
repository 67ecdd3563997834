#pragma once

#include "printing/Report.h"

#include <QDateTime>
#include <QHash>
#include <memory>

namespace report {

// Lays a report out into pages: every band over its data sets in their order, page breaks
// that keep the page footer's room, column headers repeated and never left alone at a page's
// foot, carried sums, aggregates, and a second pass when the total page count is printed.
// Throws ReportError naming a missing data set, field or variable, and PrepareCancelled when
// 'progress' (told each page begun) answers false.
PreparedReport layOut(std::shared_ptr<const ReportDefinition> definition, const QHash<QString, ReportDataSet*>& dataSets,
                      const PageSettings& page, const QDateTime& now, const PrepareProgress& progress = {});

} // namespace report
