#pragma once

#include "printing/ReportRenderer.h"

#include <QByteArray>

// The report's pages as documents of text: each band a table, each page its own (a page break,
// or a form feed for the dot-matrix printer). Each throws ReportError when the file cannot be
// written and returns false when cancelled through the progress callback; a file appears only
// when it is whole.
namespace report {

// One UTF-8 HTML page for the whole report, a table per band, no script.
bool exportHtml(const PreparedReport& report, const QString& path, const Progress& progress = {});
// Rich text (RTF), Turkish letters as Unicode, tables per band, \page between pages.
bool exportRtf(const PreparedReport& report, const QString& path, const Progress& progress = {});
// OpenDocument text (.odt), tables per band, each page on a page of its own.
bool exportOdt(const PreparedReport& report, const QString& path, const Progress& progress = {});

// For a dot-matrix printer: every page as lines of plain text 'columns' characters wide
// (texts placed by their position on the paper), CR LF line ends, a form feed after each page.
QByteArray printerText(const PreparedReport& report, int columns = 80);
bool exportPrinterText(const PreparedReport& report, const QString& path, int columns = 80,
                       const Progress& progress = {});
// Sends the text unchanged to a printer queue of the system (lp -d queue -o raw).
void sendRawToPrinter(const QByteArray& text, const QString& queue);

} // namespace report
