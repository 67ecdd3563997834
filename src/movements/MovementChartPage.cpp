/*
 * Builds the chart page and turns MovementChart's series into a Qt chart. draw stores the boxes,
 * range, amount format and box names, then redraw reads the series for the period chosen in
 * CBDonem and builds a fresh QChart: in and out bar sets and a balance line for each series, on
 * one category axis and one value axis, replacing and deleting the previous chart. Hovering a bar
 * or a line point writes that period's figures into LBLDeger. Saving and printing render the view
 * as it stands, so they show the last redraw; a period change before any draw reads with no range
 * and shows an empty chart.
 */
#include "movements/MovementChartPage.h"

#include "data/Connection.h"
#include "ui/DialogService.h"
#include "ui/ErrorGuard.h"
#include "values/DisplayFormat.h"

#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QComboBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineSeries>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QValueAxis>
#include <QVBoxLayout>

MovementChartPage::MovementChartPage(Connection& db, QWidget* parent) : QWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("MovementChartPage"));
    build();
}

void MovementChartPage::build()
{
    CBDonem = new QComboBox(this);
    CBDonem->setObjectName(QStringLiteral("CBDonem"));
    CBDonem->addItems({QStringLiteral("Günlük"), QStringLiteral("Haftalık"), QStringLiteral("Aylık")});
    // activated fires on the person's choice only, not on setCurrentIndex, so the chart is read
    // again just when the period is picked.
    connect(CBDonem, &QComboBox::activated, this, [this] { guarded(this, [this] { redraw(); }); });
    BTNKaydet = new QPushButton(QStringLiteral("Resim / PDF Kaydet"), this);
    BTNYazdir = new QPushButton(QStringLiteral("Yazdır"), this);
    // Keeps the buttons from becoming the default when the page sits in a dialog, so Enter neither
    // saves nor prints.
    for (QPushButton* b : {BTNKaydet, BTNYazdir})
        b->setAutoDefault(false);
    connect(BTNKaydet, &QPushButton::clicked, this, &MovementChartPage::saveClick);
    connect(BTNYazdir, &QPushButton::clicked, this, &MovementChartPage::printClick);
    LBLDeger = new QLabel(this);

    // An empty chart until the first redraw replaces it.
    GrafikView = new QChartView(new QChart, this);
    GrafikView->setRenderHint(QPainter::Antialiasing);
    GrafikView->setMinimumHeight(260);

    auto* bar = new QHBoxLayout;
    bar->addWidget(new QLabel(QStringLiteral("Dönem :"), this));
    bar->addWidget(CBDonem);
    bar->addWidget(LBLDeger, 1);
    bar->addWidget(BTNKaydet);
    bar->addWidget(BTNYazdir);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(2, 2, 2, 2);
    root->addLayout(bar);
    root->addWidget(GrafikView, 1);
}

QChart* MovementChartPage::chart() const
{
    return GrafikView->chart();
}

QString MovementChartPage::amount(const Money& m) const
{
    return formatFloat(m_amountFormat, m.toDouble());
}

void MovementChartPage::draw(const QList<int>& boxCodes, bool dateRange, const QDate& start, const QDate& end,
                             const QString& amountFormat)
{
    m_boxes = boxCodes;
    // An empty format keeps the one in use, at first ###,###,##0.00.
    m_amountFormat = amountFormat.isEmpty() ? m_amountFormat : amountFormat;
    if (dateRange) {
        m_start = start;
        m_end = end;
    } else {
        // Without a range, the first and last day these boxes have movements on; both invalid when
        // they have none, and read then gives no series.
        const auto days = MovementChart::bookDays(m_db, boxCodes);
        m_start = days.first;
        m_end = days.second;
    }
    // Names are read again on each draw, so new or renamed boxes show in the legend.
    m_boxNames.clear();
    Statement names(m_db, QStringLiteral("Select KasaKodu, KasaAdi from KasaTanim"));
    while (names.step())
        m_boxNames.insert(int(names.intValue(0)), names.textValue(1));
    redraw();
}

void MovementChartPage::redraw()
{
    // The combo's items follow the Period order Day, Week, Month; an index of -1 (no choice) is
    // clamped to Day.
    const auto period = MovementChart::Period(std::max(0, CBDonem->currentIndex()));
    // Per-box series only when more than one box is chosen; one box, or an empty list meaning
    // every box, gives one series together.
    m_series = MovementChart::read(m_db, {m_boxes, m_start, m_end, period, m_boxes.size() > 1});

    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Giren / Çıkan ve Kalan"));
    chart->legend()->setAlignment(Qt::AlignBottom);
    auto* bars = new QBarSeries(chart);
    auto* days = new QBarCategoryAxis(chart);
    auto* money = new QValueAxis(chart);
    money->setLabelFormat(QStringLiteral("%.0f"));
    chart->addSeries(bars);
    chart->addAxis(days, Qt::AlignBottom);
    chart->addAxis(money, Qt::AlignLeft);
    bars->attachAxis(days);
    bars->attachAxis(money);
    // Labels come from the first series; every series walks the same periods of the same range, so
    // they fit them all.
    if (!m_series.isEmpty()) {
        for (const auto& b : m_series.first().buckets)
            days->append(MovementChart::periodLabel(b.start, period));
    }
    // Both bounds start at 0, so the zero line is always in range; only a negative balance can
    // pull low below 0.
    double low = 0, high = 0;
    for (const auto& s : m_series) {
        // Per-box series prefix their legend entries and hover text with the box name and " - ";
        // the series of boxes together has none.
        const QString name = s.boxCode == 0 ? QString() : m_boxNames.value(s.boxCode) + QStringLiteral(" - ");
        auto* in = new QBarSet(name + QStringLiteral("Giren"), bars);
        auto* out = new QBarSet(name + QStringLiteral("Çıkan"), bars);
        auto* balance = new QLineSeries(chart);
        balance->setName(name + QStringLiteral("Kalan"));
        for (int i = 0; i < s.buckets.size(); ++i) {
            const auto& b = s.buckets[i];
            *in << b.in.toDouble();
            *out << b.out.toDouble();
            // The line's x is the bucket index, which the category axis places on that period's
            // bars.
            balance->append(i, b.balance.toDouble());
            high = std::max({high, b.in.toDouble(), b.out.toDouble(), b.balance.toDouble()});
            low = std::min(low, b.balance.toDouble());
        }
        bars->append(in);
        bars->append(out);
        chart->addSeries(balance);
        balance->attachAxis(days);
        balance->attachAxis(money);
        // A copy of the buckets for the hover lambda, which lives on after this loop.
        const auto buckets = s.buckets;
        auto show = [this, buckets, name](int index) {
            if (index < 0 || index >= buckets.size())
                return;
            const auto& b = buckets[index];
            LBLDeger->setText(QStringLiteral("%1%2   Giren: %3   Çıkan: %4   Kalan: %5")
                                  .arg(name, b.start.toString(QStringLiteral("dd.MM.yyyy")), amount(b.in), amount(b.out),
                                       amount(b.balance)));
        };
        for (QBarSet* set : {in, out})
            connect(set, &QBarSet::hovered, this, [show](bool state, int index) {
                if (state)
                    show(index);
            });
        // Line hover gives a point near the line, so x is rounded to the nearest bucket index;
        // show ignores indexes outside the buckets.
        connect(balance, &QLineSeries::hovered, this, [show](const QPointF& point, bool state) {
            if (state)
                show(int(std::lround(point.x())));
        });
    }
    // Leaves 5% above the highest figure; when every figure is 0, high equals low and the range
    // becomes low to low + 1 so the axis still has a span.
    money->setRange(low, high > low ? high * 1.05 : low + 1);
    // The view gets the new chart before the old one is deleted, so it never holds a freed chart.
    QChart* old = GrafikView->chart();
    GrafikView->setChart(chart);
    delete old;
}

bool MovementChartPage::savePicture(const QString& path)
{
    // The ending alone picks the format, case aside; any other ending, or none, is written as PNG
    // because the format is given explicitly.
    if (path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive)) {
        QPdfWriter pdf(path);
        pdf.setPageOrientation(QPageLayout::Landscape);
        QPainter painter;
        if (!painter.begin(&pdf))
            return false;
        GrafikView->render(&painter);
        return painter.end();
    }
    return GrafikView->grab().save(path, "PNG");
}

void MovementChartPage::saveClick()
{
    const QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Grafiği Kaydet"), QStringLiteral("grafik.png"),
                                                      QStringLiteral("PNG resmi (*.png);;PDF belgesi (*.pdf)"));
    // An empty path means the dialog was cancelled: nothing is written and no message shows.
    if (!path.isEmpty() && !savePicture(path))
        dialogs().message(this, QStringLiteral("Grafik \"%1\" dosyasına yazılamadı.").arg(path), QStringLiteral("Hata"),
                          DialogService::Icon::Error);
}

void MovementChartPage::printClick()
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageOrientation(QPageLayout::Landscape);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The painter ends when it goes out of scope, which finishes the printed page.
    QPainter painter(&printer);
    GrafikView->render(&painter);
}
