#pragma once

#include "printing/PreparedReport.h"

#include <QFontMetricsF>
#include <QHash>
#include <QStringList>

// How a text object's text is set into its box: broken into lines on one measuring device, so
// every output shows the same lines, and kept inside the box. A printed figure is never cut: a
// number that does not fit shrinks down to a floor and below it prints "###"; a text shrinks
// the same way and, when even that is not enough, ends in "…".
namespace report {

constexpr double kGapX = 0.5;   // mm between a text and its frame, left and right
constexpr double kGapY = 0.25;  // mm above and below

struct FittedText
{
    QStringList lines;
    double lineHeight = 0;  // mm
    double fontSize = 0;    // points when shrunk to fit, 0 for the object's own size
};

// The smallest size a text of 'size' points may shrink to.
double minimumFontSize(double size);

double pxToMm(double px);
double mmToPx(double mm);

// The font a placed text is drawn in (its object's, or the size it was shrunk to).
QFont fontOf(const PreparedItem& item);
// The width of a line of text as every output prints it, in mm.
double textWidthMm(const QFont& font, const QString& text);

class TextFitter
{
public:
    // 'room' is the height the lines may take in mm; negative when the box grows with its text.
    FittedText fit(const ReportObject& o, const QString& text, bool numeric, double room);

private:
    struct Metrics
    {
        QFontMetricsF fm;
        double lineHeight;  // mm
    };
    const Metrics& metrics(const ReportObject& o, double size);
    QStringList breakLines(const QString& text, const ReportObject& o, double size, bool wrap, double width);
    bool fits(const QStringList& lines, const Metrics& m, double width, double room) const;
    QString ellipsized(QString line, const Metrics& m, double width) const;

    QHash<const ReportObject*, Metrics> m_own;                 // at the object's own size
    QHash<QPair<const ReportObject*, int>, Metrics> m_shrunk;  // size in tenths of a point
};

} // namespace report
