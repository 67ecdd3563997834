#pragma once

#include "printing/PreparedReport.h"

#include <QString>
#include <vector>

// A prepared page as the text exports see it: its bands from top to bottom, each a small table
// of rows (texts at the same height) and cells (left to right). HTML, RTF, OpenDocument text and
// the dot-matrix text are written from this.
namespace report {

struct BlockCell
{
    double left = 0;    // mm on the page
    double width = 0;   // mm
    QStringList lines;  // as printed
    Qt::Alignment align = Qt::AlignLeft;
    bool bold = false;
    bool numeric = false;  // right-aligned figures
};

struct BlockRow
{
    double top = 0;  // mm on the page
    std::vector<BlockCell> cells;
};

struct BandBlock
{
    QString band;  // the band's name
    std::vector<BlockRow> rows;
};

// The page's bands in printing order; lines and pictures are left out.
std::vector<BandBlock> pageBlocks(const PreparedReport& report, const PreparedPage& page);

} // namespace report
