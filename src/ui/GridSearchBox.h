#pragma once

#include <QLineEdit>
#include <QTimer>

class LedgerGrid;

// The "Ara" box above a window's grids: what is typed filters them after a short pause (the
// grids list again through their SQL); Esc empties it at once.
class GridSearchBox : public QLineEdit
{
    Q_OBJECT

public:
    static constexpr int PauseMs = 200;

    explicit GridSearchBox(QWidget* parent = nullptr);
    // The grids the box searches; each lists again on its own filterChanged, the last one only
    // is told (a window listing all its grids at once lists once).
    void setGrids(const QList<LedgerGrid*>& grids) { m_grids = grids; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void search();

    QTimer m_pause;
    QList<LedgerGrid*> m_grids;
};
