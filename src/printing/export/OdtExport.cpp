/*
 * Builds a QTextDocument in Arial 9pt with one borderless, full-width table per band block, and a
 * page break before every page after the first. It then writes the document as OpenDocument with
 * QTextDocumentWriter into a memory buffer. saveWhole writes the file only after that succeeds; a
 * cancel returns before anything is saved.
 */
#include "printing/export/PageExports.h"

#include "printing/ReportError.h"
#include "printing/export/PageBlocks.h"
#include "printing/export/SaveWhole.h"

#include <QBuffer>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextTable>

namespace report {

namespace {

void writeBlock(QTextCursor& cursor, const BandBlock& block)
{
    // The column count is that of the widest row, so shorter rows leave their trailing cells
    // empty. Cell positions in millimetres are not used: cells simply fill columns from the left.
    int columns = 0;
    for (const BlockRow& r : block.rows)
        columns = std::max(columns, int(r.cells.size()));
    // An empty block produces no table.
    if (columns == 0 || block.rows.empty())
        return;
    QTextTableFormat format;
    format.setBorder(0);
    format.setCellPadding(1);
    format.setWidth(QTextLength(QTextLength::PercentageLength, 100));
    QTextTable* table = cursor.insertTable(int(block.rows.size()), columns, format);
    for (int r = 0; r < int(block.rows.size()); ++r) {
        const auto& cells = block.rows[size_t(r)].cells;
        for (int c = 0; c < int(cells.size()); ++c) {
            QTextCursor at = table->cellAt(r, c).firstCursorPosition();
            QTextBlockFormat align;
            // Only the horizontal alignment flags are kept.
            align.setAlignment(cells[size_t(c)].align & Qt::AlignHorizontal_Mask);
            at.setBlockFormat(align);
            QTextCharFormat chars;
            chars.setFontWeight(cells[size_t(c)].bold ? QFont::Bold : QFont::Normal);
            // Lines are joined by LineSeparator, so a cell's lines stay in one paragraph.
            at.insertText(cells[size_t(c)].lines.join(QChar::LineSeparator), chars);
        }
    }
    // The cursor moves past the table, so the next table or page break lands after it.
    cursor.movePosition(QTextCursor::End);
}

} // namespace

bool exportOdt(const PreparedReport& report, const QString& path, const Progress& progress)
{
    QTextDocument document;
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9);
    document.setDefaultFont(font);
    QTextCursor cursor(&document);
    const int total = report.pageCount();
    for (int i = 0; i < total; ++i) {
        if (i > 0) {
            QTextBlockFormat pageStart;
            // The page break is set on a new block, which starts the next page.
            pageStart.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            cursor.insertBlock(pageStart);
        }
        for (const BandBlock& b : pageBlocks(report, report.pages[size_t(i)]))
            writeBlock(cursor, b);
        if (progress && !progress(i + 1, total))
            return false;
    }
    QBuffer bytes;
    bytes.open(QIODevice::WriteOnly);
    QTextDocumentWriter writer(&bytes, "odf");
    // A writer failure throws with the target path.
    if (!writer.write(&document))
        throw ReportError(QStringLiteral("OpenDocument metni oluşturulamadı: %1").arg(path));
    saveWhole(path, bytes.data());
    return true;
}

} // namespace report
