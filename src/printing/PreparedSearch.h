#pragma once

#include "printing/PreparedReport.h"

#include <vector>

// Finding in prepared pages and their outline, for the preview.
namespace report {

struct SearchHit
{
    int page = 0;  // from 0
    int item = 0;  // in the page's items
    bool operator==(const SearchHit&) const = default;
};

// Every placed text holding the text, regardless of case (Turkish rules: "i" finds "İ"), in
// page order and then in placing order.
std::vector<SearchHit> findText(const PreparedReport& report, const QString& text);

struct OutlineEntry
{
    int page = 0;  // from 0
    QString text;
    int level = 0;  // 0: a page; 1: a group header on it
};

// One entry a page; under it, the group headers printed on that page (their first text).
std::vector<OutlineEntry> outlineOf(const PreparedReport& report);

} // namespace report
