/*
 * Draws a horizontal header whose sections show a filter drop-down button at the right edge and,
 * to its left, a sort arrow with a priority number, and turns mouse clicks into signals. The grid
 * pushes state in through setFilterButtonsShown, setSortColumns and setFilteredSections, each of
 * which repaints the viewport, and paintSection reads that state. mousePressEvent and
 * mouseReleaseEvent share m_pressed and m_pressPos. A press in the middle of a section is
 * remembered, and only a release close by on the same section emits sortClicked.
 */
#include "ui/LedgerHeader.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {
// Side of the square filter button, in pixels.
constexpr int ButtonWidth = 14;
}

LedgerHeader::LedgerHeader(QWidget* parent) : QHeaderView(Qt::Horizontal, parent)
{
    setSectionsClickable(true);
    setHighlightSections(false);
    setSortIndicatorShown(false);
    setMinimumHeight(25);
    setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

void LedgerHeader::setFilterButtonsShown(bool shown)
{
    m_filterButtons = shown;
    viewport()->update();
}

void LedgerHeader::setSortColumns(const QList<int>& sections, const QList<Qt::SortOrder>& orders)
{
    m_sortSections = sections;
    m_sortOrders = orders;
    viewport()->update();
}

void LedgerHeader::setFilteredSections(const QSet<int>& sections)
{
    m_filtered = sections;
    viewport()->update();
}

QRect LedgerHeader::buttonRect(const QRect& section) const
{
    // The button sits 2 pixels inside the section's right edge, centred vertically. For example, a
    // section 25 px high at top 0 with right edge 99 gets a 14x14 square at x 83, y 5.
    return QRect(section.right() - ButtonWidth - 2, section.top() + (section.height() - ButtonWidth) / 2,
                 ButtonWidth, ButtonWidth);
}

QRect LedgerHeader::filterButtonRect(int logicalIndex) const
{
    // With buttons off or the section hidden this returns an empty rect, which contains no point,
    // so no press ever hits it.
    if (!m_filterButtons || isSectionHidden(logicalIndex))
        return QRect();
    const QRect section(sectionViewportPosition(logicalIndex), 0, sectionSize(logicalIndex), height());
    return buttonRect(section);
}

void LedgerHeader::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    // Save and restore keep the base painter's pen, brush and font out of the overlays drawn
    // below.
    painter->save();
    QHeaderView::paintSection(painter, rect, logicalIndex);
    painter->restore();

    // right is where room for the sort arrow ends: 4 px inside the edge, or 3 px left of the
    // filter button when buttons are shown.
    int right = rect.right() - 4;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (m_filterButtons) {
        const QRect b = buttonRect(rect);
        const bool filtered = m_filtered.contains(logicalIndex);
        painter->setPen(palette().color(QPalette::Mid));
        // A filtered column's button is filled with a fixed amber instead of the button colour.
        painter->setBrush(filtered ? QColor(255, 200, 60) : palette().color(QPalette::Button));
        painter->drawRoundedRect(b.adjusted(0, 0, -1, -1), 2, 2);
        QPainterPath arrow;
        const QPointF c = QRectF(b).center();
        arrow.moveTo(c.x() - 3.5, c.y() - 1.5);
        arrow.lineTo(c.x() + 3.5, c.y() - 1.5);
        arrow.lineTo(c.x(), c.y() + 2.5);
        arrow.closeSubpath();
        painter->fillPath(arrow, palette().color(QPalette::ButtonText));
        right = b.left() - 3;
    }
    // The position in m_sortSections is the sort priority (0 for the first key, -1 when the
    // section is unsorted). A priority with no entry in m_sortOrders gets value()'s default,
    // Qt::AscendingOrder.
    const int priority = int(m_sortSections.indexOf(logicalIndex));
    if (priority >= 0) {
        const bool ascending = m_sortOrders.value(priority) == Qt::AscendingOrder;
        const QPointF c(right - 4, rect.center().y());
        QPainterPath arrow;
        // Ascending points up: the base runs 2 px below the centre and the tip is 3 px above it.
        // Descending is the mirror image.
        arrow.moveTo(c.x() - 4, ascending ? c.y() + 2 : c.y() - 2);
        arrow.lineTo(c.x() + 4, ascending ? c.y() + 2 : c.y() - 2);
        arrow.lineTo(c.x(), ascending ? c.y() - 3 : c.y() + 3);
        arrow.closeSubpath();
        painter->fillPath(arrow, palette().color(QPalette::ButtonText));
        // The one-based priority is shown only when more than one column is sorted. It is drawn at
        // three quarters of the font size, right-aligned in a 12 px box that ends 6 px left of the
        // arrow's centre.
        if (m_sortSections.size() > 1) {
            QFont small = painter->font();
            small.setPointSizeF(small.pointSizeF() * 0.75);
            painter->setFont(small);
            painter->setPen(palette().color(QPalette::ButtonText));
            painter->drawText(QRect(int(c.x()) - 18, rect.top(), 12, rect.height()), Qt::AlignRight | Qt::AlignVCenter,
                              QString::number(priority + 1));
        }
    }
    painter->restore();
}

void LedgerHeader::mousePressEvent(QMouseEvent* event)
{
    // Cleared on every press, so a right click or a press outside the middle of a section leaves
    // no section to sort on release.
    m_pressed = -1;
    if (event->button() == Qt::LeftButton) {
        const int section = logicalIndexAt(event->position().toPoint());
        // A press on the filter button emits filterButtonClicked and returns, so the base header
        // never gets this press.
        if (section >= 0 && filterButtonRect(section).contains(event->position().toPoint())) {
            Q_EMIT filterButtonClicked(section);
            return;
        }
        // A press at a section's edge starts a resize: leave that to the header.
        const int x = int(event->position().x());
        const int start = sectionViewportPosition(section);
        const int end = start + sectionSize(section);
        // Presses within 4 px of either edge are left to the header alone. For example, a section
        // at 100 with size 80 is armed for sorting only for x from 105 to 175.
        if (section >= 0 && x > start + 4 && x < end - 4) {
            m_pressed = section;
            m_pressPos = event->position().toPoint();
        }
    }
    QHeaderView::mousePressEvent(event);
}

void LedgerHeader::mouseReleaseEvent(QMouseEvent* event)
{
    // m_pressed is cleared before the base release runs, so no later release can reuse it.
    const int pressed = m_pressed;
    m_pressed = -1;
    QHeaderView::mouseReleaseEvent(event);
    // Sorting needs a release less than 4 px (Manhattan) from the press and over the same section,
    // so a drag that moves or resizes sections doesn't sort. Shift held makes adding true.
    if (pressed >= 0 && event->button() == Qt::LeftButton
        && (event->position().toPoint() - m_pressPos).manhattanLength() < 4
        && logicalIndexAt(event->position().toPoint()) == pressed)
        Q_EMIT sortClicked(pressed, event->modifiers().testFlag(Qt::ShiftModifier));
}
