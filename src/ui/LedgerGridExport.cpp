// The ledger grid's export of its rows to Excel or CSV.
#include "ui/LedgerGrid.h"

#include "data/Query.h"
#include "ui/DialogService.h"
#include "ui/ErrorGuard.h"
#include "ui/LedgerHeader.h"
#include "ui/LedgerView.h"
#include "ui/QueryModel.h"
#include "ui/export/GridExport.h"

#include <QDir>
#include <QFileDialog>
#include <QRegularExpression>
#include <QStandardPaths>

// Walks the header's visual positions, so columns come out in the order shown on screen rather
// than in model order. Each visual position is mapped to its logical index, which is kept only if
// it indexes m_columns and its column is not hidden. For example, a header dragged to show logical
// 2 before 0 lists column 2 first.
QList<tableexport::GridExportColumn> LedgerGrid::exportColumns() const
{
    QList<tableexport::GridExportColumn> out;
    for (int visual = 0; visual < m_header->count(); ++visual) {
        const int i = m_header->logicalIndex(visual);
        if (i >= 0 && i < m_columns.size() && !m_grid->isColumnHidden(i))
            out.push_back({m_columns[i].field, captionOf(m_columns[i].field)});
    }
    return out;
}

bool LedgerGrid::exportRows(tableexport::Format format)
{
    const bool excel = format == tableexport::Format::Xlsx;
    const QString suffix = excel ? QStringLiteral("xlsx") : QStringLiteral("csv");
    QString name = window()->windowTitle().simplified();
    name.remove(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")));
    if (name.isEmpty())
        name = QStringLiteral("Liste");
    QFileDialog dialog(this, excel ? QStringLiteral("Excel'e Aktar") : QStringLiteral("CSV'ye Aktar"),
                       QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).filePath(name + QLatin1Char('.') + suffix),
                       excel ? QStringLiteral("Excel çalışma kitabı (*.xlsx)") : QStringLiteral("CSV dosyası (*.csv)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(suffix);
    // A cancelled dialog, or an accepted one with no file, exports nothing and returns false.
    if (dialogs().showModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    return exportRowsTo(format, dialog.selectedFiles().constFirst());
}

bool LedgerGrid::exportRowsTo(tableexport::Format format, const QString& path)
{
    Query* q = query();
    // Without an open query there are no rows, so false comes back before any file is touched.
    if (!q || !q->isOpen())
        return false;
    const LedgerDelegate::DisplayHook& hook = m_grid->ledgerDelegate()->displayHook();
    // Each cell is written as the grid shows it: the model's display text, passed through the
    // delegate's display hook when one is set.
    const auto text = [&](const QString& field, const QVariant& value) {
        const QString shown = QueryModel::displayText(*q, field, value);
        return hook ? hook(field, value, shown) : shown;
    };
    QString title = window()->windowTitle().simplified();
    if (title.isEmpty())
        title = QStringLiteral("Liste");
    bool done = false;
    // ok says whether guarded ran the work without an error reaching it, and done is what
    // exportGridRows returned; both must hold. The progress callback ignores its two counts and
    // answers with the work's goesOn().
    const bool ok = guarded(this, [&] {
        const auto work = dialogs().startWork(this, QStringLiteral("Satırlar dosyaya yazılıyor..."));
        done = tableexport::exportGridRows(*q, exportColumns(), format, path, title, text,
                                           [&](qint64, qint64) { return work->goesOn(); });
    });
    return ok && done;
}
