#pragma once

#include "printing/PreparedReport.h"

#include <QScrollArea>

// The prepared pages on screen, one under the other, drawn by the same code that writes the
// PDF and drives the printer, so the preview shows what comes out. Only the pages in sight
// are drawn, so a long report opens at once.
class ReportPageView : public QScrollArea
{
    Q_OBJECT

public:
    explicit ReportPageView(QWidget* parent = nullptr);

    // The pages shown (not owned); call again after the report was prepared anew.
    void setReport(const report::PreparedReport* report);

    int pageCount() const;
    // The page gone to, or scrolled to the middle of the view; from 1.
    int currentPage() const;
    void setCurrentPage(int page);

    // 1.0 shows the paper at its real size.
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    void zoomIn(double factor = 1.25) { setZoom(m_zoom * factor); }
    void zoomOut(double factor = 1.25) { setZoom(m_zoom / factor); }
    void fitToWidth();
    void fitInView();

    // Screen pixels per millimetre at the current zoom.
    double pixelsPerMm() const;

    // Marks a place on a page (from 0; millimetres on the page) and scrolls it into sight; a
    // page below 0 takes the mark away.
    void setHighlight(int page, const QRectF& mm);
    int highlightedPage() const { return m_highlightPage; }

signals:
    void zoomChanged(double zoom);
    void currentPageChanged(int page);

private:
    friend class ReportPageCanvas;
    QRectF pageRect(int index) const;  // in the canvas, pixels
    void relayout();

    const report::PreparedReport* m_report = nullptr;
    double m_zoom = 1.0;
    double m_maxWidthMm = 0;
    int m_current = 1;
    bool m_scrolling = false;  // the view scrolls to a page it was sent to
    QWidget* m_canvas = nullptr;
    int m_highlightPage = -1;
    QRectF m_highlight;  // mm
};
