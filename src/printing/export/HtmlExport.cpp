/*
 * Writes a prepared report as one HTML document. A style sheet is sized from the page's printable
 * width and left margin, then each page becomes a div holding one table per band block from
 * pageBlocks. Cells become table cells with widths in millimetres, and gaps between cells become
 * empty spacer cells. The whole text is built in memory and handed to saveWhole only after every
 * page is written, so a cancel through progress leaves no file.
 */
#include "printing/export/PageExports.h"

#include "printing/export/PageBlocks.h"
#include "printing/export/SaveWhole.h"

namespace report {

namespace {

// Right alignment wins over centre, so a right-aligned bold cell gives ` class="r b"`. A plain
// left-aligned cell gives an empty string, so no attribute is written.
QString classOf(const BlockCell& c)
{
    QStringList classes;
    if (c.align & Qt::AlignRight)
        classes << QStringLiteral("r");
    else if (c.align & Qt::AlignHCenter)
        classes << QStringLiteral("c");
    if (c.bold)
        classes << QStringLiteral("b");
    return classes.isEmpty() ? QString() : QStringLiteral(" class=\"%1\"").arg(classes.join(QLatin1Char(' ')));
}

// One decimal with negatives clamped to zero, so -2 gives "0.0mm" and 12.34 gives "12.3mm".
QString mm(double v) { return QString::number(std::max(0.0, v), 'f', 1) + QStringLiteral("mm"); }

void writeBlock(QString& out, const BandBlock& block, double pageLeft)
{
    out += QStringLiteral("<table data-band=\"%1\">\n").arg(block.band.toHtmlEscaped());
    for (const BlockRow& row : block.rows) {
        out += QStringLiteral("<tr>");
        // x is the right edge reached so far in this row, in page millimetres, starting at the
        // left margin.
        double x = pageLeft;
        for (const BlockCell& c : row.cells) {
            // A gap of more than half a millimetre gets an empty spacer cell of the gap's width:
            // with x at 20 and a cell at 35, the spacer is 15.0mm. Overlapping cells (left below
            // x) get no spacer.
            if (c.left > x + 0.5)
                out += QStringLiteral("<td style=\"width:%1\"></td>").arg(mm(c.left - x));
            QStringList lines;
            for (const QString& l : c.lines)
                lines << l.toHtmlEscaped();
            out += QStringLiteral("<td style=\"width:%1\"%2>%3</td>").arg(mm(c.width), classOf(c), lines.join(QStringLiteral("<br>")));
            // max keeps x from moving left when a cell overlaps or lies inside an earlier one.
            x = std::max(x, c.left + c.width);
        }
        out += QStringLiteral("</tr>\n");
    }
    out += QStringLiteral("</table>\n");
}

} // namespace

bool exportHtml(const PreparedReport& report, const QString& path, const Progress& progress)
{
    const QString title = report.definition ? report.definition->title : QString();
    QString out = QStringLiteral(
        "<!DOCTYPE html>\n<html lang=\"tr\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n<style>\n"
        "body { font-family: Arial, Helvetica, sans-serif; font-size: 9pt; }\n"
        ".page { width: %2; padding: 0 %3; margin-bottom: 10mm; page-break-after: always; }\n"
        "table { border-collapse: collapse; }\n"
        "td { vertical-align: top; padding: 0 0.5mm; }\n"
        ".r { text-align: right; } .c { text-align: center; } .b { font-weight: bold; }\n"
        "</style>\n</head>\n<body>\n")
                      .arg(title.toHtmlEscaped(), mm(report.page.printableWidth()), mm(report.page.margins.left()));
    const int total = report.pageCount();
    for (int i = 0; i < total; ++i) {
        out += QStringLiteral("<div class=\"page\" id=\"sayfa-%1\">\n").arg(i + 1);
        for (const BandBlock& b : pageBlocks(report, report.pages[size_t(i)]))
            writeBlock(out, b, report.page.margins.left());
        out += QStringLiteral("</div>\n");
        // Progress gets the pages done and the total; a false answer stops before anything is
        // saved.
        if (progress && !progress(i + 1, total))
            return false;
    }
    out += QStringLiteral("</body>\n</html>\n");
    saveWhole(path, out.toUtf8());
    return true;
}

} // namespace report
