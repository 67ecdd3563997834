/*
 * Tests the Xlsx, Ods and Csv table writers by writing one known table and reading the produced
 * files back with the spreadsheet helpers. writeKnownTable hands each row over twice, as shown
 * texts and as typed values, and the checks expect numbers, dates and date-times to arrive as
 * typed cells, texts as text and empty cells left out. openTableWriter chooses the writer by
 * Format and takes a file path and a sheet name; commit finishes the file, and a writer dropped
 * without commit leaves no file at all. The CSV test calls CsvWriter::cell directly to check which
 * texts get quoted.
 */
#include "common/SpreadsheetRead.h"
#include "ui/export/CsvWriter.h"
#include "ui/export/OdsWriter.h"
#include "ui/export/TableWriter.h"
#include "ui/export/XlsxWriter.h"

#include <QDate>
#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tableexport;

namespace {

// Upper and lower case Turkish letters, to check that characters outside Latin-1 survive each
// format.
const QString kTurkish = QStringLiteral("Şükrü Öztürk ığüşöç ĞÜŞİÖÇ");

// A header and two rows: a text, an amount, a whole number, a date, a date with its time.
void writeKnownTable(TableWriter& w)
{
    w.header({QStringLiteral("AÇIKLAMA"), QStringLiteral("TUTAR"), QStringLiteral("SIRA"), QStringLiteral("TARİH"),
              QStringLiteral("ZAMAN")});
    // A null QVariant marks a cell as plain text; the double, qlonglong, QDate and QDateTime
    // values are what the writers are expected to store as typed cells.
    w.row({kTurkish, QStringLiteral("1.234.567,89"), QStringLiteral("42"), QStringLiteral("01.09.2026"),
           QStringLiteral("01.09.2026 14:30")},
          {QVariant(), 1234567.89, qlonglong(42), QDate(2026, 9, 1), QDateTime(QDate(2026, 9, 1), QTime(14, 30))});
    // Markup-like text must come out literally, and the three empty cells, with empty text and
    // null value, are expected to be absent from the output.
    w.row({QStringLiteral("<b>&amp;\"kira\"</b>"), QStringLiteral("-0,50"), QString(), QString(), QString()},
          {QVariant(), -0.5, QVariant(), QVariant(), QVariant()});
}

// Writes the known table under name in tmp with a sheet name full of characters that sheet names
// refuse, commits, and returns the path.
QString written(Format format, const QTemporaryDir& tmp, const char* name)
{
    const QString path = QDir(tmp.path()).filePath(QString::fromLatin1(name));
    // ':', '/', '[' and ']' are each expected to turn into '-', giving "Kasa- Defteri-Eylül
    // -2026-".
    const auto w = openTableWriter(format, path, QStringLiteral("Kasa: Defteri/Eylül [2026]"));
    writeKnownTable(*w);
    w->commit();
    return path;
}

} // namespace

TEST(TableExport, ExcelKeepsNumbersDatesAndTextsAsSuch)
{
    QTemporaryDir tmp;
    const QString path = written(Format::Xlsx, tmp, "liste.xlsx");
    const auto cells = spreadsheet::xlsxCells(spreadsheet::zipEntry(path, "xl/worksheets/sheet1.xml"));
    ASSERT_FALSE(cells.isEmpty());
    EXPECT_EQ(cells.value("A1").value, QStringLiteral("AÇIKLAMA"));
    // Texts are written as inline strings, so a cell's value is its own text rather than an index
    // into a shared string table.
    EXPECT_EQ(cells.value("A2").type, QStringLiteral("inlineStr"));
    EXPECT_EQ(cells.value("A2").value, kTurkish);
    EXPECT_EQ(cells.value("A3").value, QStringLiteral("<b>&amp;\"kira\"</b>"));
    EXPECT_EQ(cells.value("B2").type, QStringLiteral("n"));
    EXPECT_EQ(cells.value("B2").value.toDouble(), 1234567.89);
    EXPECT_EQ(cells.value("B3").value.toDouble(), -0.5);
    EXPECT_EQ(cells.value("C2").type, QStringLiteral("n"));
    EXPECT_EQ(cells.value("C2").value, QStringLiteral("42"));
    // A date is the day's number since 1899-12-30, shown as a date.
    EXPECT_EQ(cells.value("D2").type, QStringLiteral("n"));
    // Worked number: the day count from 1899-12-30 to 2026-09-01; the next check adds 14:30 as
    // 14.5/24, about 0.604 of a day.
    EXPECT_EQ(cells.value("D2").value.toDouble(), QDate(1899, 12, 30).daysTo(QDate(2026, 9, 1)));
    EXPECT_DOUBLE_EQ(cells.value("E2").value.toDouble(), QDate(1899, 12, 30).daysTo(QDate(2026, 9, 1)) + 14.5 / 24);
    EXPECT_FALSE(cells.contains("C3")) << "an empty cell is left empty";

    // The styles: amounts "#,##0.00", dates in the reader's own short date (format 14).
    const QByteArray styles = spreadsheet::zipEntry(path, "xl/styles.xml");
    EXPECT_TRUE(styles.contains(R"(formatCode="#,##0.00")"));
    // Collects the numFmtId of each xf inside cellXfs in order, so a cell's style index can be
    // mapped to its number format.
    QXmlStreamReader x(styles);
    QStringList xfFormats;
    bool inCellXfs = false;
    while (!x.atEnd()) {
        x.readNext();
        // The cellXfs start element sets the flag and its end element clears it, so xf entries of
        // other lists are skipped.
        if (x.name() == u"cellXfs")
            inCellXfs = x.isStartElement();
        else if (inCellXfs && x.isStartElement() && x.name() == u"xf")
            xfFormats << x.attributes().value(QLatin1String("numFmtId")).toString();
    }
    // A cell with no style attribute gives index 0, the first xf.
    const auto formatOf = [&](const char* ref) { return xfFormats.value(cells.value(ref).style.toInt()); };
    EXPECT_EQ(formatOf("B2").toInt(), 164) << "the first custom format";
    EXPECT_EQ(formatOf("D2"), QStringLiteral("14"));
    // The whole number keeps the general format, id 0, while amounts get the custom one and dates
    // built-in id 14.
    EXPECT_EQ(formatOf("C2"), QStringLiteral("0"));
    // The sheet's name with what Excel refuses replaced; columns fitted to their texts.
    const QByteArray book = spreadsheet::zipEntry(path, "xl/workbook.xml");
    EXPECT_TRUE(book.contains("name=\"Kasa- Defteri-Eylül -2026-\"")) << book.toStdString();
    // A cols element shows that column widths were written.
    EXPECT_TRUE(spreadsheet::zipEntry(path, "xl/worksheets/sheet1.xml").contains("<cols>"));
}

TEST(TableExport, OpenDocumentKeepsNumbersDatesAndTextsAsSuch)
{
    QTemporaryDir tmp;
    const QString path = written(Format::Ods, tmp, "liste.ods");
    // An ODF package must have "mimetype" as its first zip entry; the helper's flag is expected
    // true as well.
    EXPECT_EQ(spreadsheet::firstZipEntry(path), std::make_pair(QStringLiteral("mimetype"), true));
    EXPECT_EQ(spreadsheet::zipEntry(path, "mimetype"), QByteArray("application/vnd.oasis.opendocument.spreadsheet"));
    EXPECT_TRUE(spreadsheet::zipEntry(path, "META-INF/manifest.xml").contains("content.xml"));
    const auto tables = spreadsheet::odsTables(spreadsheet::zipEntry(path, "content.xml"));
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables[0].first, QStringLiteral("Kasa- Defteri-Eylül -2026-"));
    const auto& cells = tables[0].second;
    // ODS stores values in locale-free form: floats with '.', dates and date-times in ISO form,
    // each with a named style.
    struct Expect { const char* ref; const char* type; QString value; const char* style; };
    const Expect expected[] = {
        {"A1", "string", QStringLiteral("AÇIKLAMA"), "head"},
        {"A2", "string", kTurkish, ""},
        {"A3", "string", QStringLiteral("<b>&amp;\"kira\"</b>"), ""},
        {"B2", "float", QStringLiteral("1234567.89"), "amount"},
        {"B3", "float", QStringLiteral("-0.5"), "amount"},
        {"C2", "float", QStringLiteral("42"), ""},
        {"D2", "date", QStringLiteral("2026-09-01"), "date"},
        {"E2", "date", QStringLiteral("2026-09-01T14:30:00"), "datetime"},
    };
    for (const Expect& e : expected) {
        // SCOPED_TRACE puts the cell reference into any failure message.
        SCOPED_TRACE(e.ref);
        EXPECT_EQ(cells.value(QString::fromLatin1(e.ref)).type, QString::fromLatin1(e.type));
        EXPECT_EQ(cells.value(QString::fromLatin1(e.ref)).value, e.value);
        EXPECT_EQ(cells.value(QString::fromLatin1(e.ref)).style, QString::fromLatin1(e.style));
    }
    EXPECT_FALSE(cells.contains(QStringLiteral("C3")));
}

TEST(TableExport, CsvQuotesWhatWouldSplitACellOrARecord)
{
    struct Case { QString cell; QString written; };
    // A plain word is left bare; an amount with separators, a ';', a '"' (doubled inside the
    // quotes), a newline or a lone CR each make the writer quote the cell.
    const Case cases[] = {
        {QStringLiteral("Kira"), QStringLiteral("Kira")},
        {QStringLiteral("1.234.567,89"), QStringLiteral("\"1.234.567,89\"")},
        {QStringLiteral("a;b"), QStringLiteral("\"a;b\"")},
        {QStringLiteral("\"Ö\""), QStringLiteral("\"\"\"Ö\"\"\"")},
        {QStringLiteral("iki\nsatır"), QStringLiteral("\"iki\nsatır\"")},
        {QStringLiteral("yalnız\rCR"), QStringLiteral("\"yalnız\rCR\"")},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CsvWriter::cell(c.cell), c.written) << c.cell.toStdString();
}

TEST(TableExport, NothingIsLeftBehindByACancelOrAFailure)
{
    // Each format is checked for three things: dropping an uncommitted writer, replacing an old
    // file, and failing to open a path.
    for (const Format format : {Format::Csv, Format::Xlsx, Format::Ods}) {
        SCOPED_TRACE(int(format));
        QTemporaryDir tmp;
        const QString path = QDir(tmp.path()).filePath(QStringLiteral("yarim.dosya"));
        {
            const auto w = openTableWriter(format, path, QStringLiteral("Liste"));
            writeKnownTable(*w);
        }  // dropped without commit: cancelled
        // Hidden files are listed too, so a leftover temporary file would also fail the check.
        EXPECT_TRUE(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).isEmpty())
            << QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden).join(' ').toStdString();

        // An existing file is replaced whole.
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        // The old file is 100000 bytes so a smaller result proves it was replaced, not written
        // over in part.
        old.write(QByteArray(100000, 'x'));
        old.close();
        const auto w = openTableWriter(format, path, QStringLiteral("Liste"));
        writeKnownTable(*w);
        w->commit();
        // Only the target file remains after commit, so nothing used while writing is left next to
        // it.
        EXPECT_EQ(QDir(tmp.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("yarim.dosya")});
        EXPECT_LT(QFileInfo(path).size(), 100000);

        try {
            // The error is expected when the writer is opened, before any row is written, and its
            // text starts with the path.
            openTableWriter(format, QStringLiteral("/nonexistent-dir/x.dosya"), QStringLiteral("Liste"));
            ADD_FAILURE() << "opened a file in a missing folder";
        } catch (const ExportError& e) {
            EXPECT_TRUE(e.text().startsWith(QStringLiteral("Dosya yazılamadı: /nonexistent-dir/x.dosya (")))
                << e.text().toStdString();
        }
    }
}
