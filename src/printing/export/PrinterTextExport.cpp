/*
 * Renders pages as fixed-width plain text. pageLines maps each cell's millimetre position to a
 * column by columns per page width, and place writes each text line into that row's lines.
 * printerText trims trailing spaces, ends lines with CRLF, puts a form feed after every page and
 * returns UTF-8. exportPrinterText builds the whole text, asks progress once and saves;
 * sendRawToPrinter pipes the text into lp.
 */
#include "printing/export/PageExports.h"

#include "printing/ReportError.h"
#include "printing/export/PageBlocks.h"
#include "printing/export/SaveWhole.h"

#include <QProcess>
#include <cmath>

namespace report {

namespace {

// Puts a text into a line in its room, aligned there. A text longer than its room takes the
// free columns beside it (to the left when it is aligned right, up to 'limit' otherwise), as a
// page number in a narrow box should still print whole; only then is it cut.
void place(QString& line, int column, int room, int limit, const QString& text, Qt::Alignment align)
{
    // 'free' is the first column after the line's last non-space character, leaving one space gap,
    // or 0 on an empty line; "AB  " gives used 2 and free 3.
    qsizetype used = line.size();
    while (used > 0 && line[used - 1] == QLatin1Char(' '))
        --used;
    const int free = used > 0 ? int(used) + 1 : 0;
    int start = column;
    int width = room;
    if (text.size() > width) {
        if (align & Qt::AlignRight) {
            // A right-aligned text that is too long grows to the left, but never before free. With
            // column 10, room 4, a 7-character text and free 0, start is 7 and width is 7.
            start = std::max(free, column + room - int(text.size()));
            width = column + room - start;
        } else {
            // Other overflowing text grows right, up to limit, but never below its own room.
            width = std::max(room, limit - column);
        }
    }
    // Text is cut only after the widening, to whatever width is left.
    const QString t = text.left(std::max(0, width));
    int at = start;
    if (align & Qt::AlignRight)
        at += width - int(t.size());
    else if (align & Qt::AlignHCenter)
        at += (width - int(t.size())) / 2;
    // The line is padded with spaces to reach the text's end, and existing characters under the
    // text are overwritten.
    if (line.size() < at + t.size())
        line = line.leftJustified(at + t.size());
    line.replace(at, t.size(), t);
}

QStringList pageLines(const PreparedReport& report, const PreparedPage& page, int columns)
{
    // With 80 columns on a 210mm page, perMm is about 0.381, so a cell at 50mm lands on column 19.
    const double perMm = columns / page.size.width();
    QStringList lines;
    for (const BandBlock& block : pageBlocks(report, page)) {
        for (const BlockRow& row : block.rows) {
            // A row's height is the most lines any of its cells has, and at least 1.
            qsizetype height = 1;
            for (const BlockCell& c : row.cells)
                height = std::max(height, c.lines.size());
            QStringList rowLines(height, QString());
            const auto columnOf = [&](double mm) { return std::clamp(int(std::lround(mm * perMm)), 0, columns - 1); };
            for (size_t i = 0; i < row.cells.size(); ++i) {
                const BlockCell& c = row.cells[i];
                const int column = columnOf(c.left);
                // room is at least one column and never runs past the right edge.
                const int room = std::clamp(int(std::lround(c.width * perMm)), 1, columns - column);
                // limit is the column before the next cell's start, but never less than this
                // cell's own end. For the last cell it is the line end.
                const int limit = i + 1 < row.cells.size() ? std::max(column + room, columnOf(row.cells[i + 1].left) - 1) : columns;
                for (qsizetype l = 0; l < c.lines.size(); ++l)
                    place(rowLines[l], column, room, limit, c.lines[l], c.align);
            }
            for (const QString& l : rowLines)
                lines << l.left(columns);
        }
    }
    return lines;
}

} // namespace

QByteArray printerText(const PreparedReport& report, int columns)
{
    QString out;
    for (const PreparedPage& page : report.pages) {
        for (const QString& line : pageLines(report, page, columns)) {
            QString l = line;
            while (l.endsWith(QLatin1Char(' ')))
                l.chop(1);
            out += l + QStringLiteral("\r\n");
        }
        out += QLatin1Char('\f');
    }
    return out.toUtf8();
}

bool exportPrinterText(const PreparedReport& report, const QString& path, int columns, const Progress& progress)
{
    const QByteArray text = printerText(report, columns);
    // Progress is asked once, with all pages counted as done; false means no file is written.
    if (progress && !progress(report.pageCount(), report.pageCount()))
        return false;
    saveWhole(path, text);
    return true;
}

void sendRawToPrinter(const QByteArray& text, const QString& queue)
{
    QProcess lp;
    lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), queue, QStringLiteral("-o"), QStringLiteral("raw")});
    // Waits 10 seconds for lp to start; failing to start is reported as lp not being found.
    if (!lp.waitForStarted(10000))
        throw ReportError(QStringLiteral("Yazıcıya gönderilemedi: yazdırma komutu (lp) bulunamadı; CUPS kurulu olmalı."));
    lp.write(text);
    lp.closeWriteChannel();
    // Waits up to 60 seconds. A timeout, crash or nonzero exit throws with lp's error output when
    // there is any.
    if (!lp.waitForFinished(60000) || lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0) {
        const QString why = QString::fromLocal8Bit(lp.readAllStandardError()).trimmed();
        throw ReportError(QStringLiteral("\"%1\" yazıcısına gönderilemedi%2").arg(queue, why.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + why));
    }
}

} // namespace report
