/*
 * Lists the cash book backups of the data folder in a four-column table and lets one be picked;
 * the dialog restores nothing itself, and its owner reads chosen() once it is accepted. reload()
 * fills m_backups and the table rows in the same order, so a row number picks the same entry in
 * m_backups, which chosen() relies on.
 */
#include "maintenance/RestoreDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

RestoreDialog::RestoreDialog(const QString& dataFolder, const QString& password, QWidget* parent)
    : QDialog(parent), m_dataFolder(dataFolder), m_password(password)
{
    setObjectName(QStringLiteral("RestoreDialog"));
    setWindowTitle(QStringLiteral("Yedekten Geri Yükle"));
    resize(680, 360);

    auto* hint = new QLabel(QStringLiteral("Geri yüklenecek yedeği seçin. Şu anki veri dosyası önce yedeklenir."), this);
    // The table starts with no rows; reload() makes one per backup, with the four cells matching
    // the four headers set below.
    LSTYedekler = new QTableWidget(0, 4, this);
    LSTYedekler->setObjectName(QStringLiteral("LSTYedekler"));
    LSTYedekler->setHorizontalHeaderLabels(
        {QStringLiteral("Tarih"), QStringLiteral("Neden"), QStringLiteral("Boyut"), QStringLiteral("Hareket Sayısı")});
    LSTYedekler->setSelectionBehavior(QAbstractItemView::SelectRows);
    LSTYedekler->setSelectionMode(QAbstractItemView::SingleSelection);
    LSTYedekler->setEditTriggers(QAbstractItemView::NoEditTriggers);
    LSTYedekler->verticalHeader()->setVisible(false);
    LSTYedekler->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);

    BTNGeriYukle = new QPushButton(QStringLiteral("Geri Yükle"), this);
    BTNKapat = new QPushButton(QStringLiteral("Kapat"), this);
    BTNGeriYukle->setDefault(true);
    // Accepts only when chosen() finds a current row, so with an empty list this button cannot
    // close the dialog as accepted.
    connect(BTNGeriYukle, &QPushButton::clicked, this, [this] {
        if (chosen())
            accept();
    });
    connect(BTNKapat, &QPushButton::clicked, this, &QDialog::reject);
    connect(LSTYedekler, &QTableWidget::cellDoubleClicked, this, [this] { accept(); });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(BTNGeriYukle);
    buttons->addWidget(BTNKapat);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(hint);
    layout->addWidget(LSTYedekler, 1);
    layout->addLayout(buttons);
    reload();
}

void RestoreDialog::reload()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The row count is set to the new list before filling, so rows from an earlier read do not
    // linger.
    m_backups = CashBackup::list(m_dataFolder);
    LSTYedekler->setRowCount(int(m_backups.size()));
    const QLocale locale;
    for (int row = 0; row < m_backups.size(); ++row) {
        const CashBackup::BackupFile& file = m_backups[row];
        // Each backup file is opened to count its movements, which is why the wait cursor is
        // shown; a negative count is shown as "okunamıyor" instead of a number.
        const qint64 movements = CashBackup::movementCount(file.path, m_password);
        const QStringList cells{
            file.taken.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")),
            CashBackup::reasonText(file.reason),
            locale.formattedDataSize(file.size, 1, QLocale::DataSizeTraditionalFormat),
            movements < 0 ? QStringLiteral("okunamıyor") : locale.toString(movements)};
        for (int column = 0; column < cells.size(); ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // Columns 2 and 3, the size and the movement count, are right-aligned as numbers.
            if (column > 1)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            LSTYedekler->setItem(row, column, item);
        }
    }
    // The first row is selected so the default button has something to act on; with no backups the
    // button is disabled instead.
    if (!m_backups.isEmpty())
        LSTYedekler->selectRow(0);
    BTNGeriYukle->setEnabled(!m_backups.isEmpty());
    QApplication::restoreOverrideCursor();
}

std::optional<CashBackup::BackupFile> RestoreDialog::chosen() const
{
    const int row = LSTYedekler->currentRow();
    // currentRow() gives -1 when no row is current, which yields no choice.
    if (row < 0 || row >= m_backups.size())
        return std::nullopt;
    return m_backups[row];
}

void RestoreDialog::choose(int row)
{
    LSTYedekler->selectRow(row);
}
