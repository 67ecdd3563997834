#pragma once

#include "printing/PreparedReport.h"

#include <QPageLayout>
#include <QStringList>
#include <functional>

namespace tableexport {
enum class Format;
}

class QPainter;
class QPrinter;

namespace report {

// Called after each page or row block: (done, total); returning false cancels.
using Progress = std::function<bool(int done, int total)>;

// The page layout of the report's paper: size and orientation; the report's margins only when
// asked (a printer in full-page mode shows them in its page set-up, a PDF writer would move
// its origin by them, so it gets none).
QPageLayout pageLayoutFor(const PageSettings& page, bool withMargins = false);
// Page settings read back from a layout chosen in the page set-up.
PageSettings pageSettingsFrom(const QPageLayout& layout);

// Draws a prepared page with the paper's top left corner at the painter's origin, in the
// device's own resolution.
void renderPage(QPainter& painter, const PreparedPage& page);
// Draws the sides (Side bits) of a rectangle with the painter's pen.
void drawFrameSides(QPainter& painter, const QRectF& rect, int sides);

// Export and print. Each throws ReportError when the file cannot be written and returns false
// when the person cancelled through the progress callback. Existing files are overwritten.
bool exportPdf(const PreparedReport& report, const QString& path, const Progress& progress = {});
// One PNG per page (JPEG when the name ends .jpg or .jpeg): "Rapor.png" gives "Rapor_1.png",
// "Rapor_2.png", ... (a one-page report keeps the name as given). The written files are returned in 'files'.
bool exportImages(const PreparedReport& report, const QString& path, int dpi = 150,
                  const Progress& progress = {}, QStringList* files = nullptr);
// The master bands' rows (report.table) as a spreadsheet: CSV (';', UTF-8), Excel or
// OpenDocument, numbers and dates kept as such where the format can.
bool exportTable(const PreparedReport& report, tableexport::Format format, const QString& path,
                 const Progress& progress = {});
bool exportCsv(const PreparedReport& report, const QString& path, const Progress& progress = {});
// Sets the printer to the report's paper, drawn from the paper's corner as on a PDF.
void preparePrinter(QPrinter& printer, const PageSettings& page);
// Why a printer refused to start, in Turkish, naming the printer.
QString printerFailure(const QPrinter& printer);
// Prints the pages the printer's range asks for (all when none).
bool printReport(const PreparedReport& report, QPrinter& printer, const Progress& progress = {});

} // namespace report
