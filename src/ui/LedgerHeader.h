#pragma once

#include "ui/LedgerGrid.h"

#include <QHeaderView>
#include <QSet>

// The column header of a ledger grid: each section carries a filter button at its right edge
// (drawn filled while that column is filtered) and the sort arrows of the sorted columns, with
// their priority when more than one is sorted. It only reports clicks; the grid decides.
class LedgerHeader : public QHeaderView
{
    Q_OBJECT

public:
    explicit LedgerHeader(QWidget* parent = nullptr);

    void setFilterButtonsShown(bool shown);
    void setSortColumns(const QList<int>& sections, const QList<Qt::SortOrder>& orders);
    void setFilteredSections(const QSet<int>& sections);
    // Where the filter button of a section sits, in header coordinates.
    QRect filterButtonRect(int logicalIndex) const;

Q_SIGNALS:
    void filterButtonClicked(int logicalIndex);
    void sortClicked(int logicalIndex, bool adding);

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect buttonRect(const QRect& section) const;

    bool m_filterButtons = false;
    QList<int> m_sortSections;
    QList<Qt::SortOrder> m_sortOrders;
    QSet<int> m_filtered;
    int m_pressed = -1;
    QPoint m_pressPos;
};
