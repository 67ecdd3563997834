#pragma once

#include "printing/ReportTemplate.h"

#include <QRectF>
#include <QSizeF>
#include <QStringList>
#include <QVariantList>
#include <memory>
#include <vector>

// A prepared report: pages of placed items in millimetres, ready to be drawn on any device.
// Text is already broken into lines, so the preview, the printer, the PDF and the images all
// show the same lines on the same pages.
namespace report {

struct PreparedItem
{
    ReportObject::Kind kind = ReportObject::Kind::Text;
    const ReportObject* object = nullptr;  // style source; owned by the report's definition
    QRectF rect;                           // on the page, mm
    QStringList lines;                     // Text
    double textTop = 0;                    // mm from rect.top() to the first line
    double lineHeight = 0;                 // mm
    double fontSize = 0;                   // points when shrunk to fit; 0: the object's own
    bool clip = false;                     // the text runs past its rectangle
};

struct PreparedPage
{
    QSizeF size;  // mm
    std::vector<PreparedItem> items;
};

struct PreparedReport
{
    std::shared_ptr<const ReportDefinition> definition;  // keeps the objects alive
    PageSettings page;
    std::vector<PreparedPage> pages;
    // The master bands' rows as text cells, left to right; a column header's cells first.
    std::vector<QStringList> table;
    // Beside each row of the table: a cell's number or date where it is one (see TextValue),
    // for a spreadsheet to keep as such; a shorter list (the header's is empty) means text.
    std::vector<QVariantList> values;

    int pageCount() const { return int(pages.size()); }
};

} // namespace report
