/*
 * Reads a bank statement exported as delimited text and turns it into cash movements. guessLayout
 * decodes the bytes, picks the separator, decides whether there is a header, and maps columns to
 * targets, first from header words and then from what the cells hold. It also picks the date
 * format and the decimal mark. Once the person has adjusted the layout, layoutProblem checks it,
 * readCells parses the whole text, and readRows turns each row into a Row. Each Row carries a
 * date, a direction, an amount and its first error.
 */
#include "movements/ImportTable.h"

#include "values/TurkishText.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <algorithm>

namespace ImportTable {

namespace {

// These are the field sizes. readRows rejects longer texts instead of cutting them.
constexpr int kDescriptionSize = 225;   // KasaHareket.Aciklama
constexpr int kDocumentSize = 50;       // KasaHareket.EvrakKodu
// guessLayout takes one row more than this, so a header row still leaves kGuessRows data rows.
constexpr int kGuessRows = 50;          // rows a guess looks at

// The guesses look only at this head of the text, which guessSeparator parses four times. The last
// row in the head may be cut short.
QString firstChars(const QString& text, int chars = 20000)
{
    return text.left(chars);
}

// A date cell's date part: banks add the time ("13.12.2026 09:41").
QString datePart(const QString& cell, const QString& format)
{
    const QString t = cell.trimmed();
    // A format that contains a blank reads the whole cell. Otherwise everything from the first
    // blank on is dropped, so "13.12.2026 09:41" is read as "13.12.2026".
    if (format.contains(QLatin1Char(' ')))
        return t;
    const qsizetype blank = t.indexOf(QLatin1Char(' '));
    return blank < 0 ? t : t.left(blank);
}

QDate readDate(const QString& cell, const QString& format)
{
    QDate d = QDate::fromString(datePart(cell, format), format);
    // Two-digit years are this century's.
    if (d.isValid() && !format.contains(QStringLiteral("yyyy")) && d.year() < 2000)
        d = d.addYears(100);
    return d;
}

// An amount cell without the currency and blanks around it.
QString amountText(const QString& cell)
{
    // This strips a currency word or sign at either end, in any case, so "1.250,00 TL" becomes
    // "1.250,00".
    static const QRegularExpression currency(QStringLiteral("\\s*(TL|TRY|₺)\\s*$|^\\s*(TL|TRY|₺)\\s*"),
                                             QRegularExpression::CaseInsensitiveOption);
    QString t = cell.trimmed();
    t.remove(currency);
    // This turns "1 250,00" written with a no-break space into "1250,00".
    t.remove(QChar(0x00A0));   // a no-break space between the groups
    return t.trimmed();
}

std::optional<double> readNumber(const QString& cell, bool decimalComma)
{
    // With decimalComma the text is read by the Turkish locale, otherwise by the C locale. A cell
    // that is empty once stripped gives no number at all, not 0.
    static const QLocale comma(QLocale::Turkish);
    static const QLocale point = QLocale::c();
    const QString t = amountText(cell);
    if (t.isEmpty())
        return std::nullopt;
    return readAmount(t, decimalComma ? comma : point).value;
}

bool looksLikeNumber(const QString& cell)
{
    // A cell counts as a number if either decimal mark reads it.
    return readNumber(cell, true) || readNumber(cell, false);
}

bool looksLikeDate(const QString& cell)
{
    // A cell counts as a date if any format in dateFormats reads it.
    for (const QString& f : dateFormats())
        if (readDate(cell, f).isValid())
            return true;
    return false;
}

QString key(const QString& header)
{
    // Runs of blanks become one and the text is upper-cased with TurkishText::upper, so header
    // words are matched in that form.
    return TurkishText::upper(header.simplified());
}

Target targetOfHeader(const QString& header)
{
    // The first group that matches wins, so the order of the tests matters. "Kalan Tutar" gives
    // None rather than Amount, "İşlem Tarihi" gives Date, and "Borç Tutarı" gives Out.
    const QString h = key(header);
    auto has = [&](std::initializer_list<const char*> words) {
        for (const char* w : words)
            if (h.contains(QString::fromUtf8(w)))
                return true;
        return false;
    };
    // A running balance or a kind word is never the amount of a movement.
    if (has({"BAKİYE", "KALAN", "BALANCE", "İŞLEM TÜRÜ", "KASA"}))
        return Target::None;
    if (has({"TARİH", "DATE"}))
        return Target::Date;
    if (has({"AÇIKLAMA", "ACIKLAMA", "DESCRIPTION", "İŞLEM DETAY"}))
        return Target::Description;
    if (has({"EVRAK", "BELGE", "FİŞ", "DEKONT", "REFERANS"}))
        return Target::Document;
    if (has({"GİREN", "GELEN", "ALACAK", "YATAN", "GİRİŞ"}))
        return Target::In;
    if (has({"ÇIKAN", "GİDEN", "BORÇ", "ÇEKİLEN", "ÇIKIŞ"}))
        return Target::Out;
    if (has({"TUTAR", "AMOUNT", "MİKTAR"}))
        return Target::Amount;
    return Target::None;
}

// What the cells of each column hold, over the first rows.
QList<Target> targetsByContent(const QList<QStringList>& rows, int columns)
{
    // Each non-blank cell counts once: as a date if it reads as one, else as a number, else by its
    // length as text.
    QList<Target> out(columns, Target::None);
    QList<int> dates(columns, 0), numbers(columns, 0), textLength(columns, 0);
    for (const QStringList& row : rows)
        for (int c = 0; c < columns && c < row.size(); ++c) {
            if (row[c].trimmed().isEmpty())
                continue;
            if (looksLikeDate(row[c]))
                ++dates[c];
            else if (looksLikeNumber(row[c]))
                ++numbers[c];
            else
                textLength[c] += int(row[c].size());
        }
    // best picks the column with the highest score among those still unassigned, with the earliest
    // one winning a tie. Dates are chosen first, so the date column cannot also become the
    // description.
    auto best = [&](const QList<int>& score) {
        int at = -1;
        for (int c = 0; c < columns; ++c)
            if (score[c] > 0 && out[c] == Target::None && (at < 0 || score[c] > score[at]))
                at = c;
        return at;
    };
    if (int c = best(dates); c >= 0)
        out[c] = Target::Date;
    // The description is the column with the most text. For example, with text lengths 0, 45 and
    // 120 it is the third column.
    if (int c = best(textLength); c >= 0)
        out[c] = Target::Description;
    // The first column of numbers: a running balance usually stands after the amount.
    for (int c = 0; c < columns; ++c)
        if (numbers[c] > 0 && out[c] == Target::None) {
            out[c] = Target::Amount;
            break;
        }
    return out;
}

} // namespace

// A quote opens quoting only at the start of a cell. Inside quotes, separators and line breaks are
// kept and a doubled quote is one quote. For example, with ';' the text a;"b;""c""" gives the
// cells a and b;"c". CR LF counts as one line break, and rows whose cells are all blank are
// dropped.
QList<QStringList> parseCsv(const QString& text, QChar separator)
{
    QList<QStringList> rows;
    QStringList row;
    QString cell;
    bool quoted = false;
    bool cellStarted = false;
    auto endRow = [&] {
        row << cell;
        bool blank = true;
        for (const QString& c : row)
            blank = blank && c.trimmed().isEmpty();
        if (!blank)
            rows << row;
        row.clear();
        cell.clear();
        cellStarted = false;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    cell += c;
                    ++i;
                } else {
                    // After a closing quote, any characters before the next separator are added to
                    // the cell unquoted.
                    quoted = false;
                }
            } else {
                cell += c;
            }
        } else if (c == QLatin1Char('"') && !cellStarted) {
            quoted = true;
            cellStarted = true;
        } else if (c == separator) {
            row << cell;
            cell.clear();
            cellStarted = false;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            endRow();
        } else {
            cell += c;
            cellStarted = true;
        }
    }
    // A last row without a final line break is still kept, while text ending in a line break adds
    // no empty row.
    if (!cell.isEmpty() || !row.isEmpty())
        endRow();
    return rows;
}

// For each candidate, the first 20 rows of the head are parsed, and rows of the same width above 1
// are counted. The score is the largest such count, and the highest score wins. On a tie the
// earlier candidate wins, and ';' is kept when no candidate splits any row. For example, a file
// whose rows all split into 5 cells with ';' scores 20, while decimal commas scatter the widths
// under ','.
QChar guessSeparator(const QString& text)
{
    const QString head = firstChars(text);
    QChar chosen = QLatin1Char(';');
    int bestScore = 0;
    for (QChar sep : {QLatin1Char(';'), QLatin1Char('\t'), QLatin1Char(','), QLatin1Char('|')}) {
        const QList<QStringList> rows = parseCsv(head, sep).mid(0, 20);
        QHash<int, int> widths;
        for (const QStringList& r : rows)
            if (r.size() > 1)
                ++widths[int(r.size())];
        int score = 0;
        for (auto it = widths.cbegin(); it != widths.cend(); ++it)
            score = std::max(score, it.value());
        if (score > bestScore) {
            bestScore = score;
            chosen = sep;
        }
    }
    return chosen;
}

QString targetCaption(Target target)
{
    switch (target) {
    case Target::None: return QStringLiteral("(aktarılmaz)");
    case Target::Date: return QStringLiteral("Tarih");
    case Target::Description: return QStringLiteral("Açıklama");
    case Target::Amount: return QStringLiteral("Tutar (eksi: çıkan)");
    case Target::In: return QStringLiteral("Giren");
    case Target::Out: return QStringLiteral("Çıkan");
    case Target::Document: return QStringLiteral("Evrak Kodu");
    }
    // This is reached only for a value outside the enum.
    return QString();
}

// The order matters because guessLayout keeps the first format on a tie. A date such as
// "05/03/2026" that both slash formats read is therefore taken day first.
QStringList dateFormats()
{
    return {QStringLiteral("dd.MM.yyyy"), QStringLiteral("d.M.yyyy"), QStringLiteral("dd/MM/yyyy"),
            QStringLiteral("d/M/yyyy"), QStringLiteral("yyyy-MM-dd"), QStringLiteral("dd-MM-yyyy"),
            QStringLiteral("dd.MM.yy"), QStringLiteral("MM/dd/yyyy")};
}

Layout guessLayout(const QByteArray& bytes)
{
    Layout layout;
    layout.encoding = guessEncoding(bytes);
    const QString text = firstChars(decodeText(bytes, layout.encoding));
    layout.separator = guessSeparator(text);
    // One row more than kGuessRows is taken so that a header still leaves kGuessRows data rows.
    const QList<QStringList> rows = parseCsv(text, layout.separator).mid(0, kGuessRows + 1);
    if (rows.isEmpty())
        return layout;
    int columns = 0;
    for (const QStringList& r : rows)
        columns = std::max(columns, int(r.size()));

    // A header holds words only; the rows below it hold dates and amounts.
    layout.header = std::none_of(rows.first().cbegin(), rows.first().cend(),
                                 [](const QString& c) { return looksLikeDate(c) || looksLikeNumber(c); });
    const QList<QStringList> data = layout.header ? rows.mid(1) : rows;

    layout.columns = QList<Target>(columns, Target::None);
    if (layout.header) {
        for (int c = 0; c < columns && c < rows.first().size(); ++c) {
            const Target t = targetOfHeader(rows.first()[c]);
            // By header, a target goes only to its first column. With "Tarih" and "Valör Tarihi",
            // the second column stays None.
            if (t != Target::None && !layout.columns.contains(t))
                layout.columns[c] = t;
        }
    }
    const bool hasDate = layout.columns.contains(Target::Date);
    const bool hasAmount = layout.columns.contains(Target::Amount) || layout.columns.contains(Target::In)
                           || layout.columns.contains(Target::Out);
    if (!hasDate || !hasAmount) {
        // Headers this guess does not know, or none: what the cells hold decides.
        const QList<Target> byContent = targetsByContent(data, columns);
        for (int c = 0; c < columns; ++c)
            if (layout.columns[c] == Target::None && !layout.columns.contains(byContent[c])
                && (byContent[c] != Target::Amount || !hasAmount))
                layout.columns[c] = byContent[c];
    }
    // Separate in and out columns read the amount; a signed amount beside them is dropped.
    if (const qsizetype signedAmount = layout.columns.indexOf(Target::Amount);
        signedAmount >= 0 && layout.columns.contains(Target::In) && layout.columns.contains(Target::Out))
        layout.columns[signedAmount] = Target::None;

    // The date format that reads most of the date column, the first one on a tie.
    if (const int dc = int(layout.columns.indexOf(Target::Date)); dc >= 0) {
        // Because best starts at 0, a format must read at least one cell. If none does, dateFormat
        // stays as Layout had it.
        int best = 0;
        for (const QString& f : dateFormats()) {
            int read = 0;
            for (const QStringList& r : data)
                read += dc < r.size() && readDate(r[dc], f).isValid();
            if (read > best) {
                best = read;
                layout.dateFormat = f;
            }
        }
    }
    // Decimal comma unless the amounts show a point before their last one or two digits.
    static const QRegularExpression pointDecimals(QStringLiteral("\\d\\.\\d{1,2}$"));
    static const QRegularExpression commaDecimals(QStringLiteral("\\d,\\d{1,2}$"));
    int points = 0, commas = 0;
    for (int c = 0; c < columns; ++c) {
        const Target t = layout.columns[c];
        if (t != Target::Amount && t != Target::In && t != Target::Out)
            continue;
        for (const QStringList& r : data) {
            if (c >= r.size())
                continue;
            const QString a = amountText(r[c]);
            points += pointDecimals.match(a).hasMatch();
            commas += commaDecimals.match(a).hasMatch();
        }
    }
    layout.decimalComma = commas >= points;
    return layout;
}

QList<QStringList> readCells(const QByteArray& bytes, const Layout& layout)
{
    // This parses the whole text, not just the head used for guessing.
    return parseCsv(decodeText(bytes, layout.encoding), layout.separator);
}

QString layoutProblem(const Layout& layout)
{
    // Only the first problem found is returned, in the order of the checks. An empty string means
    // the layout can be read.
    const bool amount = layout.columns.contains(Target::Amount);
    const bool inOut = layout.columns.contains(Target::In) || layout.columns.contains(Target::Out);
    if (!layout.columns.contains(Target::Date))
        return QStringLiteral("Tarih sütununu seçiniz.");
    if (!amount && !inOut)
        return QStringLiteral("Tutar sütununu ya da giren / çıkan sütunlarını seçiniz.");
    if (amount && inOut)
        return QStringLiteral("Tutar için ya tek bir tutar sütunu ya da giren / çıkan sütunları seçilmeli, ikisi birden değil.");
    for (Target t : {Target::Date, Target::Description, Target::Amount, Target::In, Target::Out, Target::Document})
        if (layout.columns.count(t) > 1)
            return QStringLiteral("\"%1\" birden çok sütuna verilmiş.").arg(targetCaption(t));
    return QString();
}

QList<Row> readRows(const QList<QStringList>& cells, const Layout& layout)
{
    QList<Row> rows;
    const int first = layout.header ? 1 : 0;
    rows.reserve(std::max<qsizetype>(0, cells.size() - first));
    auto column = [&](Target t) { return int(layout.columns.indexOf(t)); };
    const int dateAt = column(Target::Date), textAt = column(Target::Description), amountAt = column(Target::Amount),
              inAt = column(Target::In), outAt = column(Target::Out), docAt = column(Target::Document);
    for (int i = first; i < cells.size(); ++i) {
        const QStringList& r = cells[i];
        // A target with no column, or a row too short to reach it, reads as an empty cell.
        auto cell = [&](int c) { return c >= 0 && c < r.size() ? r[c].trimmed() : QString(); };
        Row row;
        row.line = i + 1;
        row.description = cell(textAt);
        row.document = cell(docAt);
        row.date = readDate(cell(dateAt), layout.dateFormat);
        auto fail = [&](const QString& why) {
            // Only the first failure is kept, so an unreadable date outranks every amount error.
            // The row is still listed, carrying its error.
            if (row.error.isEmpty())
                row.error = why;
        };
        if (!row.date.isValid())
            fail(QStringLiteral("Tarih okunamadı: \"%1\"").arg(cell(dateAt)));
        // Money in is positive; money out may be written with or without its minus.
        auto amountOf = [&](int c) -> std::optional<qint64> {
            // An empty cell gives 0 without an error. An unreadable amount, or one outside the
            // typing range, records an error and gives no value.
            if (cell(c).isEmpty())
                return qint64(0);
            const auto value = readNumber(cell(c), layout.decimalComma);
            const auto money = value ? Money::fromDouble(*value) : std::nullopt;
            if (!money || !money->inTypingRange()) {
                fail(QStringLiteral("Tutar okunamadı: \"%1\"").arg(cell(c)));
                return std::nullopt;
            }
            return money->kurus();
        };
        qint64 kurus = 0;
        // A single signed column takes its sign as the direction, so "-150,00" becomes an out
        // movement of 150,00.
        if (amountAt >= 0) {
            kurus = amountOf(amountAt).value_or(0);
        } else {
            // With in and out columns, both values are made positive and the out value is then
            // negated. If both are filled, the row fails and the in value is kept.
            const qint64 in = std::abs(amountOf(inAt).value_or(0));
            const qint64 out = std::abs(amountOf(outAt).value_or(0));
            if (in != 0 && out != 0)
                fail(QStringLiteral("Hem giren hem çıkan tutarı dolu."));
            kurus = in != 0 ? in : -out;
        }
        // Zero here means both cells were empty, the amount was 0, or the amount was unreadable,
        // which already recorded its own error.
        if (kurus == 0)
            fail(QStringLiteral("Tutar yok ya da 0."));
        row.in = kurus > 0;
        row.amount = Money::fromKurus(std::abs(kurus));
        // Texts are checked against the field sizes and never cut.
        if (row.description.size() > kDescriptionSize)
            fail(QStringLiteral("Açıklama %1 karakterden uzun.").arg(kDescriptionSize));
        if (row.document.size() > kDocumentSize)
            fail(QStringLiteral("Evrak kodu %1 karakterden uzun.").arg(kDocumentSize));
        rows << row;
    }
    return rows;
}

} // namespace ImportTable
