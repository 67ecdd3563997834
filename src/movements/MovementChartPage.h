#pragma once

#include "movements/MovementChart.h"

#include <QHash>
#include <QWidget>

class Connection;
class QChart;
class QChartView;
class QComboBox;
class QLabel;
class QPushButton;

// The "Grafik" page of the daily analysis: money in and out of its boxes and range as bars per
// day, week or month, the running balance of the range as a line, one set of bars a box when
// several are chosen. The figures under the mouse show in the amount format; the picture is
// saved as PNG or PDF, or printed.
class MovementChartPage : public QWidget
{
    Q_OBJECT

public:
    MovementChartPage(Connection& db, QWidget* parent = nullptr);

    // Draws the chart for the analysis's boxes and range (no range: the book's first to last
    // day) in the chosen period; amounts in the given display format.
    void draw(const QList<int>& boxCodes, bool dateRange, const QDate& start, const QDate& end,
              const QString& amountFormat);
    // Saves the picture: ".pdf" as a PDF page, anything else as PNG. False when it cannot be
    // written.
    bool savePicture(const QString& path);

    QChart* chart() const;
    const QList<MovementChart::Series>& series() const { return m_series; }

    QComboBox* CBDonem = nullptr;      // Günlük / Haftalık / Aylık
    QPushButton* BTNKaydet = nullptr;
    QPushButton* BTNYazdir = nullptr;
    QLabel* LBLDeger = nullptr;        // the figures under the mouse
    QChartView* GrafikView = nullptr;

private:
    void redraw();
    void build();
    QString amount(const Money& m) const;
    void saveClick();
    void printClick();

    Connection& m_db;
    QList<int> m_boxes;
    QDate m_start;
    QDate m_end;
    QString m_amountFormat = QStringLiteral("###,###,##0.00");
    QList<MovementChart::Series> m_series;
    QHash<int, QString> m_boxNames;
};
