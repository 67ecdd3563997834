/*
 * Writes RTF by hand. A header sets the font table and the page size and margins in twips. Each
 * row of a band block becomes an RTF table row, with cell edges taken from the cells' millimetre
 * positions relative to the left margin. \page goes between pages, and the text is built in memory
 * and saved whole at the end.
 */
#include "printing/export/PageExports.h"

#include "printing/export/PageBlocks.h"
#include "printing/export/SaveWhole.h"

#include <cmath>

namespace report {

namespace {

// 1440 twips per inch over 25.4mm per inch gives about 56.69, so 10mm is 567 twips.
constexpr double kTwipsPerMm = 1440 / 25.4;

int twips(double mm) { return int(std::lround(mm * kTwipsPerMm)); }

// RTF text: its control characters escaped, everything past ASCII as \uN? (N a signed 16-bit
// code unit, '?' what a reader without Unicode shows).
QByteArray rtfText(const QString& text)
{
    QByteArray out;
    for (const QChar c : text) {
        const ushort u = c.unicode();
        if (u == '\\' || u == '{' || u == '}') {
            out += '\\';
            out += char(u);
        } else if (u == '\t') {
            out += "\\tab ";
        } else if (u < 0x20) {
            continue;
        } else if (u < 0x80) {
            out += char(u);
        } else {
            out += "\\u" + QByteArray::number(qint16(u)) + '?';
        }
    }
    return out;
}

void writeBlock(QByteArray& out, const BandBlock& block, double pageLeft)
{
    for (const BlockRow& row : block.rows) {
        // trgaph28 gives each cell a 28-twip gap, about 0.49mm.
        QByteArray edges = "\\trowd\\trgaph28";
        QByteArray cells;
        double x = pageLeft;
        for (const BlockCell& c : row.cells) {
            // A gap of more than 0.5mm gets an empty cell ending at the next cell's left. With a
            // 15mm margin and a cell at 40mm, that is \cellx1417.
            if (c.left > x + 0.5) {
                edges += "\\cellx" + QByteArray::number(twips(c.left - pageLeft));
                cells += "\\pard\\intbl\\cell ";
            }
            // The right edge only grows, so an overlapped cell ends at the farthest edge reached
            // so far.
            x = std::max(x, c.left + c.width);
            edges += "\\cellx" + QByteArray::number(twips(x - pageLeft));
            QByteArray text;
            for (const QString& l : c.lines)
                text += (text.isEmpty() ? QByteArray() : QByteArray("\\line ")) + rtfText(l);
            const char* align = (c.align & Qt::AlignRight) ? "\\qr" : (c.align & Qt::AlignHCenter) ? "\\qc" : "\\ql";
            // The text is in its own group, so bold stays within the cell.
            cells += QByteArray("\\pard\\intbl") + align + (c.bold ? " {\\b " : " {") + text + "}\\cell ";
        }
        out += edges + '\n' + cells + "\\row\n";
    }
}

} // namespace

bool exportRtf(const PreparedReport& report, const QString& path, const Progress& progress)
{
    const PageSettings& p = report.page;
    QByteArray out = "{\\rtf1\\ansi\\ansicpg1254\\deff0\\uc1{\\fonttbl{\\f0\\fswiss Arial;}}\n";
    out += "\\paperw" + QByteArray::number(twips(p.size.width())) + "\\paperh" + QByteArray::number(twips(p.size.height()))
        + "\\margl" + QByteArray::number(twips(p.margins.left())) + "\\margr" + QByteArray::number(twips(p.margins.right()))
        + "\\margt" + QByteArray::number(twips(p.margins.top())) + "\\margb" + QByteArray::number(twips(p.margins.bottom()))
        + (p.landscape ? "\\landscape" : "") + "\\f0\\fs18\n";
    const int total = report.pageCount();
    for (int i = 0; i < total; ++i) {
        // \pard before \page leaves the table paragraph state of the last row.
        if (i > 0)
            out += "\\pard\\page\n";
        for (const BandBlock& b : pageBlocks(report, report.pages[size_t(i)]))
            writeBlock(out, b, p.margins.left());
        if (progress && !progress(i + 1, total))
            return false;
    }
    out += "}\n";
    saveWhole(path, out);
    return true;
}

} // namespace report
