/*
 * Fits a text object's text into its box, measuring on one fixed 1200 dpi image so that line
 * breaks do not depend on the output device. fit tries the object's own size and then half-point
 * steps down to minimumFontSize, breaking and checking the lines at each step; the first size that
 * fits wins. TextFitter caches metrics per object and size, so one fitter serves many items.
 */
#include "printing/TextFit.h"

#include <QImage>
#include <QTextLayout>
#include <cmath>

namespace report {

namespace {

constexpr double kMeasureDpi = 1200.0;
constexpr double kShrinkStep = 0.5;  // points
const QChar kEllipsis(0x2026);

// The one device every text is measured on, whatever it is drawn on later.
const QImage& measureDevice()
{
    // Built once on first use; only its resolution matters, 1200 dpi being about 47244 dots per
    // metre.
    static const QImage image = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dpm = int(std::lround(kMeasureDpi / 0.0254));
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return image;
}

double ownSize(const ReportObject& o)
{
    // A font set in pixels reports no point size (pointSizeF is -1 then), so 10 points is used
    // instead.
    return o.font.pointSizeF() > 0 ? o.font.pointSizeF() : 10;
}

} // namespace

double minimumFontSize(double size)
{
    // The floor is 60% of the size but never under 5 points: 10 gives 6, and 8 gives 5.
    return std::max(5.0, size * 0.6);
}

double pxToMm(double px) { return px * 25.4 / kMeasureDpi; }
double mmToPx(double mm) { return mm * kMeasureDpi / 25.4; }

QFont fontOf(const PreparedItem& item)
{
    QFont font = item.object->font;
    if (item.fontSize > 0)
        font.setPointSizeF(item.fontSize);
    return font;
}

double textWidthMm(const QFont& font, const QString& text)
{
    return pxToMm(QFontMetricsF(font, &measureDevice()).horizontalAdvance(text));
}

const TextFitter::Metrics& TextFitter::metrics(const ReportObject& o, double size)
{
    auto make = [&] {
        QFont font = o.font;
        font.setPointSizeF(size);
        QFontMetricsF fm(font, &measureDevice());
        return Metrics{fm, pxToMm(fm.lineSpacing())};
    };
    // The own size is keyed by object alone; a shrunk size is keyed by object and tenths of a
    // point, so 9.5 points is stored under 95.
    if (size == ownSize(o)) {
        auto it = m_own.find(&o);
        if (it == m_own.end())
            it = m_own.insert(&o, make());
        return *it;
    }
    const QPair<const ReportObject*, int> key(&o, int(std::lround(size * 10)));
    auto it = m_shrunk.find(key);
    if (it == m_shrunk.end())
        it = m_shrunk.insert(key, make());
    return *it;
}

QStringList TextFitter::breakLines(const QString& text, const ReportObject& o, double size, bool wrap, double width)
{
    // A text of one paragraph is kept as it is, not copied: a long report holds each printed
    // text once, shared with the rows it keeps for the data export.
    const QStringList paragraphs = text.contains(QLatin1Char('\n')) ? text.split(QLatin1Char('\n')) : QStringList{text};
    if (!wrap)
        return paragraphs;
    const Metrics& m = metrics(o, size);
    QFont font = o.font;
    font.setPointSizeF(size);
    QStringList lines;
    for (const QString& p : paragraphs) {
        // An empty paragraph, or one that already fits, is kept whole. Only a wider one goes
        // through QTextLayout, which breaks at word boundaries and, for a word longer than the
        // width, inside it. Each broken line loses its trailing spaces.
        if (p.isEmpty() || m.fm.horizontalAdvance(p) <= width) {
            lines << p;
            continue;
        }
        QTextLayout layout(p, font, &measureDevice());
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (;;) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            QString part = p.mid(line.textStart(), line.textLength());
            while (part.endsWith(QLatin1Char(' ')))
                part.chop(1);
            lines << part;
        }
        layout.endLayout();
    }
    return lines;
}

bool TextFitter::fits(const QStringList& lines, const Metrics& m, double width, double room) const
{
    for (const QString& line : lines)
        if (!line.isEmpty() && m.fm.horizontalAdvance(line) > width)
            return false;
    // One line always fits its box's height; more lines must fit in it unless the box grows.
    return room < 0 || lines.size() <= 1 || lines.size() * m.lineHeight <= room + 0.01;
}

QString TextFitter::ellipsized(QString line, const Metrics& m, double width) const
{
    // Characters are dropped from the end until the line plus "…" fits; a line that cannot fit at
    // all leaves just "…".
    while (!line.isEmpty() && m.fm.horizontalAdvance(line + kEllipsis) > width)
        line.chop(1);
    while (line.endsWith(QLatin1Char(' ')))
        line.chop(1);
    return line + kEllipsis;
}

FittedText TextFitter::fit(const ReportObject& o, const QString& rawText, bool numeric, double room)
{
    QString text = rawText;
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Width in device pixels after 0.5 mm gaps on both sides: a 30 mm box gives 29 mm, about 1370
    // px; a box narrower than the gaps gives 0.
    const double width = mmToPx(std::max(0.0, o.rect.width() - 2 * kGapX));
    // Digits never wrap: a number broken over two lines reads as two numbers.
    const bool wrap = o.wordWrap && !numeric;
    const double own = ownSize(o);

    // For a 10 point object the sizes tried are 10, 9.5 and so on down to 6; the 1e-6 keeps the
    // last step despite rounding.
    for (double size = own; size >= minimumFontSize(own) - 1e-6; size -= kShrinkStep) {
        const Metrics& m = metrics(o, size);
        QStringList lines = breakLines(text, o, size, wrap, width);
        if (fits(lines, m, width, room))
            return {std::move(lines), m.lineHeight, size == own ? 0.0 : size};
    }

    const Metrics& m = metrics(o, own);
    if (numeric)
        return {{QStringLiteral("###")}, m.lineHeight, 0};
    // Even the smallest size does not fit: keep what the box holds, and show that it goes on.
    QStringList lines = breakLines(text, o, own, wrap, width);
    qsizetype keep = lines.size();
    if (room >= 0 && lines.size() > 1)
        keep = std::max<qsizetype>(1, qsizetype(std::floor((room + 0.01) / m.lineHeight)));
    const bool cut = keep < lines.size();
    lines = lines.mid(0, keep);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const bool last = i == lines.size() - 1;
        // The last kept line gets "…" when lines were dropped. Any line still wider than the box,
        // as an unwrapped line may be, is shortened with one.
        if ((last && cut) || m.fm.horizontalAdvance(lines[i]) > width)
            lines[i] = ellipsized(lines[i], m, width);
    }
    return {std::move(lines), m.lineHeight, 0};
}

} // namespace report
