/*
 * Draws the prepared pages in a scroll area as a column of sheets and keeps a current page,
 * counted from 1, in step with scrolling. pageRect turns a page index into canvas pixels from the
 * zoom, the screen DPI and the widest page, and the other steps build on it: relayout sizes the
 * canvas to the last page's rect, the canvas paints only the pages in the exposed area, and
 * setCurrentPage and setHighlight scroll to a rect. m_scrolling marks scrolls the view makes
 * itself, so the scroll handler leaves m_current alone during them. setReport must run before any
 * call that reads pages, and again whenever the report changes.
 */
#include "printing/ReportPageView.h"

#include "printing/ReportRenderer.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <algorithm>

namespace {

constexpr int kSpacing = 12;  // pixels around and between pages
constexpr double kMinZoom = 0.1;
constexpr double kMaxZoom = 8.0;

} // namespace

class ReportPageCanvas : public QWidget
{
public:
    explicit ReportPageCanvas(ReportPageView* view) : QWidget(view), m_view(view) {}

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter p(this);
        p.fillRect(event->rect(), palette().dark());
        const int pages = m_view->pageCount();
        for (int i = 0; i < pages; ++i) {
            const QRectF r = m_view->pageRect(i);
            // Pages are stacked top to bottom, so pages ending above the exposed area are skipped
            // and the first page starting below it ends the loop.
            if (r.bottom() < event->rect().top())
                continue;
            if (r.top() > event->rect().bottom())
                break;
            p.fillRect(r.translated(3, 3), QColor(0, 0, 0, 60));
            p.fillRect(r, Qt::white);
            p.save();
            p.setClipRect(r);
            p.translate(r.topLeft());
            // renderPage maps millimetres at the device's resolution; the zoom scales that.
            p.scale(m_view->zoom(), m_view->zoom());
            report::renderPage(p, m_view->m_report->pages[size_t(i)]);
            p.restore();
            // The mark is kept in page millimetres; here it becomes canvas pixels and grows by 2
            // pixels on each side so its outline sits outside the marked area.
            if (i == m_view->m_highlightPage) {
                const double ppm = m_view->pixelsPerMm();
                const QRectF mark(r.topLeft() + m_view->m_highlight.topLeft() * ppm, m_view->m_highlight.size() * ppm);
                p.fillRect(mark.adjusted(-2, -2, 2, 2), QColor(255, 200, 0, 90));
                p.setPen(QPen(QColor(230, 120, 0), 2));
                p.drawRect(mark.adjusted(-2, -2, 2, 2));
            }
        }
    }

private:
    ReportPageView* m_view;
};

ReportPageView::ReportPageView(QWidget* parent) : QScrollArea(parent)
{
    setObjectName(QStringLiteral("ReportPageView"));
    m_canvas = new ReportPageCanvas(this);
    setWidget(m_canvas);
    setWidgetResizable(false);
    setAlignment(Qt::AlignHCenter);
    setBackgroundRole(QPalette::Dark);
    setFocusPolicy(Qt::StrongFocus);
    // The current page is the first one whose bottom plus the gap reaches the middle of the view;
    // past every page it is the last page. With A4 at 96 dpi and zoom 1, a page is about 1122
    // pixels high, so page 1 ends near 1134. At scroll 0 with a 600 pixel view the middle is 300,
    // so page 1 is current.
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
        if (m_scrolling)
            return;
        // The person scrolled: the page in the middle of the view is the current one.
        const double middle = verticalScrollBar()->value() + viewport()->height() / 2.0;
        int page = pageCount();
        for (int i = 0; i < pageCount(); ++i)
            if (pageRect(i).bottom() + kSpacing >= middle) {
                page = i + 1;
                break;
            }
        if (page != m_current) {
            m_current = page;
            emit currentPageChanged(m_current);
        }
    });
}

// Drops the mark and finds the widest page, used for centring. The current page is pulled into
// 1..count, or set to 0 when there are no pages.
void ReportPageView::setReport(const report::PreparedReport* report)
{
    m_report = report;
    m_highlightPage = -1;
    m_maxWidthMm = 0;
    for (int i = 0; i < pageCount(); ++i)
        m_maxWidthMm = std::max(m_maxWidthMm, report->pages[size_t(i)].size.width());
    m_current = pageCount() ? std::clamp(m_current, 1, pageCount()) : 0;
    relayout();
    m_canvas->update();
}

int ReportPageView::pageCount() const
{
    return m_report ? m_report->pageCount() : 0;
}

double ReportPageView::pixelsPerMm() const
{
    return m_canvas->logicalDpiX() / 25.4 * m_zoom;
}

// Precondition: index lies in 0..pageCount()-1. Narrower pages are centred within the widest
// page's width.
QRectF ReportPageView::pageRect(int index) const
{
    double top = kSpacing;
    const double ppmX = pixelsPerMm();
    const double ppmY = m_canvas->logicalDpiY() / 25.4 * m_zoom;
    // Pages of one report share their size, so a page's top is a product, not a sum.
    const QSizeF first = pageCount() ? m_report->pages[0].size : QSizeF();
    top += index * (first.height() * ppmY + kSpacing);
    const QSizeF size = m_report->pages[size_t(index)].size;
    const double left = kSpacing + (m_maxWidthMm - size.width()) * ppmX / 2;
    return QRectF(left, top, size.width() * ppmX, size.height() * ppmY);
}

void ReportPageView::relayout()
{
    if (pageCount() == 0) {
        m_canvas->resize(1, 1);
        return;
    }
    const QRectF last = pageRect(pageCount() - 1);
    // The width is the widest page plus a gap on each side, and the height ends one gap below the
    // last page.
    m_canvas->resize(int(std::ceil(m_maxWidthMm * pixelsPerMm())) + 2 * kSpacing, int(std::ceil(last.bottom())) + kSpacing);
}

int ReportPageView::currentPage() const
{
    return m_current;
}

void ReportPageView::setCurrentPage(int page)
{
    if (pageCount() == 0)
        return;
    m_current = std::clamp(page, 1, pageCount());
    // While this scroll moves, m_scrolling keeps the scroll handler from choosing a page by the
    // view's middle. The value puts the gap above the page at the top of the view, which is 0 for
    // page 1. The signal goes out even when the page is unchanged.
    m_scrolling = true;
    verticalScrollBar()->setValue(int(pageRect(m_current - 1).top()) - kSpacing);
    m_scrolling = false;
    emit currentPageChanged(m_current);
}

void ReportPageView::setHighlight(int page, const QRectF& mm)
{
    // A page past the end turns the mark off; the rect is stored either way.
    m_highlightPage = page < pageCount() ? page : -1;
    m_highlight = mm;
    if (m_highlightPage >= 0) {
        setCurrentPage(page + 1);
        const QRectF r = pageRect(page);
        const double ppm = pixelsPerMm();
        const QPointF centre = r.topLeft() + mm.center() * ppm;
        ensureVisible(int(centre.x()), int(centre.y()), int(mm.width() * ppm / 2) + 40, int(mm.height() * ppm / 2) + 80);
    }
    m_canvas->update();
}

void ReportPageView::setZoom(double zoom)
{
    m_zoom = std::clamp(zoom, kMinZoom, kMaxZoom);
    relayout();
    // The canvas has just changed size, so the current page is scrolled to again and stays at the
    // top after the zoom.
    setCurrentPage(m_current);
    m_canvas->update();
    emit zoomChanged(m_zoom);
}

void ReportPageView::fitToWidth()
{
    if (pageCount() == 0)
        return;
    const double mm = m_report->pages[0].size.width();
    // The vertical scroll bar's width is kept free, so the page still fits once the bar shows.
    // Example: a 900 pixel view and a 17 pixel bar leave 859 pixels; A4's 210 mm is about 794
    // pixels at 96 dpi, which gives a zoom near 1.08.
    const double available = viewport()->width() - 2 * kSpacing - verticalScrollBar()->sizeHint().width();
    setZoom(available / (mm * m_canvas->logicalDpiX() / 25.4));
}

void ReportPageView::fitInView()
{
    if (pageCount() == 0)
        return;
    const QSizeF mm = m_report->pages[0].size;
    const double zx = (viewport()->width() - 2 * kSpacing) / (mm.width() * m_canvas->logicalDpiX() / 25.4);
    const double zy = (viewport()->height() - 2 * kSpacing) / (mm.height() * m_canvas->logicalDpiY() / 25.4);
    setZoom(std::min(zx, zy));
}
