/*
 * Dialog that reads a delimited text file of movements and imports it into one box. loadFile()
 * reads the bytes and guesses an ImportTable::Layout, and showLayout() copies that guess into the
 * option controls. reread() takes the layout back from the controls, keeps one target combo per
 * file column, parses the rows, marks duplicates against the box and fills the preview.
 * BTNAktarClick() rereads once more before importing and keeps the new keys in m_lastImport for
 * BTNGeriAlClick(); hideEvent() drops those keys.
 */
#include "movements/TFrmDosyadanAktar.h"

#include "app/Program.h"
#include "data/DbError.h"
#include "movements/MovementImport.h"
#include "ui/DialogService.h"
#include "ui/ErrorGuard.h"
#include "ui/HeaderBand.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

using ImportTable::Target;

// The order here is the order of each column combo's items. kTargets.value() turns a combo index
// back into a target, and indexOf() turns a target into an index.
const QList<Target> kTargets{Target::None, Target::Date, Target::Description, Target::Amount,
                             Target::In, Target::Out, Target::Document};
// Each separator is stored in its combo as a one-character QString. layoutFromControls() takes the
// first character back, and showLayout() finds the item by the same string.
const QList<QPair<QString, QChar>> kSeparators{{QStringLiteral("Noktalı virgül ( ; )"), QLatin1Char(';')},
                                               {QStringLiteral("Virgül ( , )"), QLatin1Char(',')},
                                               {QStringLiteral("Sekme"), QLatin1Char('\t')},
                                               {QStringLiteral("Dikey çizgi ( | )"), QLatin1Char('|')}};

} // namespace

TFrmDosyadanAktar::TFrmDosyadanAktar(Program& program, QWidget* parent) : QDialog(parent), m_program(program)
{
    setObjectName(QStringLiteral("FrmDosyadanAktar"));
    setWindowTitle(QStringLiteral("DOSYADAN AKTAR"));

    LBLKasa = new QLabel(this);
    LBLDosya = new QLabel(QStringLiteral("Dosya seçilmedi"), this);
    BTNDosyaSec = new QPushButton(QStringLiteral("Dosya Seç..."), this);
    BTNDosyaSec->setAutoDefault(false);
    connect(BTNDosyaSec, &QPushButton::clicked, this, &TFrmDosyadanAktar::BTNDosyaSecClick);

    CBKodlama = new QComboBox(this);
    // The item data is the encoding's int value, which showLayout() looks up with findData().
    for (TextEncoding e : {TextEncoding::Utf8, TextEncoding::Windows1254})
        CBKodlama->addItem(encodingName(e), int(e));
    CBAyirici = new QComboBox(this);
    for (const auto& [caption, sep] : kSeparators)
        CBAyirici->addItem(caption, QString(sep));
    CBBaslik = new QCheckBox(QStringLiteral("İlk satır başlık"), this);
    CBTarihBicimi = new QComboBox(this);
    CBTarihBicimi->setEditable(true);
    CBTarihBicimi->addItems(ImportTable::dateFormats());
    CBOndalikVirgul = new QCheckBox(QStringLiteral("Ondalık ayırıcı virgül (1.234,56)"), this);
    // While showLayout() is setting the controls, m_showing is true and changes do not reread.
    // Otherwise every change rereads the file, including each character typed into the editable
    // date format.
    auto changed = [this] {
        if (!m_showing)
            guarded(this, [this] { reread(); });
    };
    connect(CBKodlama, &QComboBox::activated, this, changed);
    connect(CBAyirici, &QComboBox::activated, this, changed);
    connect(CBBaslik, &QCheckBox::toggled, this, changed);
    connect(CBTarihBicimi, &QComboBox::currentTextChanged, this, changed);
    connect(CBOndalikVirgul, &QCheckBox::toggled, this, changed);

    auto* options = new QGridLayout;
    options->addWidget(new QLabel(QStringLiteral("Kodlama :"), this), 0, 0);
    options->addWidget(CBKodlama, 0, 1);
    options->addWidget(new QLabel(QStringLiteral("Ayırıcı :"), this), 0, 2);
    options->addWidget(CBAyirici, 0, 3);
    options->addWidget(new QLabel(QStringLiteral("Tarih biçimi :"), this), 1, 0);
    options->addWidget(CBTarihBicimi, 1, 1);
    options->addWidget(CBBaslik, 1, 2);
    options->addWidget(CBOndalikVirgul, 1, 3);

    m_columnGrid = new QGridLayout;
    TBLOnizleme = new QTableWidget(this);
    TBLOnizleme->setObjectName(QStringLiteral("TBLOnizleme"));
    TBLOnizleme->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TBLOnizleme->verticalHeader()->hide();

    CBMukerrerAtla = new QCheckBox(QStringLiteral("Kasada zaten olan kayıtları (mükerrer) atla"), this);
    // Duplicates are skipped unless the person clears this box.
    CBMukerrerAtla->setChecked(true);
    LBLDurum = new QLabel(this);
    BTNAktar = new QPushButton(QStringLiteral("Aktar"), this);
    BTNGeriAl = new QPushButton(QStringLiteral("Son Aktarımı Geri Al"), this);
    BTNKapat = new QPushButton(QStringLiteral("Kapat"), this);
    for (QPushButton* b : {BTNAktar, BTNGeriAl, BTNKapat})
        b->setAutoDefault(false);
    // Import stays off until reread() finds at least one row without an error. Undo stays off
    // until an import returns keys.
    BTNAktar->setEnabled(false);
    BTNGeriAl->setEnabled(false);
    connect(BTNAktar, &QPushButton::clicked, this, &TFrmDosyadanAktar::BTNAktarClick);
    connect(BTNGeriAl, &QPushButton::clicked, this, &TFrmDosyadanAktar::BTNGeriAlClick);
    connect(BTNKapat, &QPushButton::clicked, this, &QDialog::reject);

    auto* fileRow = new QHBoxLayout;
    fileRow->addWidget(LBLKasa);
    fileRow->addStretch(1);
    fileRow->addWidget(LBLDosya);
    fileRow->addWidget(BTNDosyaSec);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(CBMukerrerAtla);
    buttons->addStretch(1);
    buttons->addWidget(BTNAktar);
    buttons->addWidget(BTNGeriAl);
    buttons->addWidget(BTNKapat);

    auto* root = new QVBoxLayout(this);
    root->addWidget(new HeaderBand(QStringLiteral("DOSYADAN HAREKET AKTAR"), this));
    root->addLayout(fileRow);
    root->addLayout(options);
    root->addLayout(m_columnGrid);
    root->addWidget(TBLOnizleme, 1);
    root->addWidget(LBLDurum);
    root->addLayout(buttons);
    resize(980, 640);
}

int TFrmDosyadanAktar::showForBox(int boxCode, const QString& boxName)
{
    m_box = boxCode;
    m_boxName = boxName;
    LBLKasa->setText(QStringLiteral("<b>Kasa :</b> ") + boxName.toHtmlEscaped());
    // Duplicate marks depend on the box, so a file that is already read is checked again against
    // the box now given.
    if (!m_bytes.isEmpty())
        guarded(this, [this] { reread(); });
    return dialogs().showModal(this);
}

void TFrmDosyadanAktar::hideEvent(QHideEvent* event)
{
    // The undo is for the import just made, while its window is open.
    m_lastImport.clear();
    // With the keys gone there is nothing left to undo.
    BTNGeriAl->setEnabled(false);
    QDialog::hideEvent(event);
}

void TFrmDosyadanAktar::BTNDosyaSecClick()
{
    const QString path = dialogs().chooseOpenFile(this, QStringLiteral("Aktarılacak Dosya"),
                                                  QStringLiteral("CSV dosyaları (*.csv *.txt);;Tüm dosyalar (*)"));
    // An empty path means the file dialog was cancelled.
    if (!path.isEmpty())
        guarded(this, [&] { loadFile(path); });
}

void TFrmDosyadanAktar::loadFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(QStringLiteral("\"%1\" dosyası okunamadı (%2).").arg(path, file.errorString()));
    m_bytes = file.readAll();
    // A file starting with these bytes is refused, and the message asks for a CSV copy instead.
    if (m_bytes.startsWith("PK\x03\x04"))
        throw DbError(QStringLiteral("\"%1\" bir Excel (XLSX) dosyası. Dosyayı Excel'de \"CSV (noktalı virgülle ayrılmış)\" "
                                     "olarak kaydedip o dosyayı seçiniz.").arg(QFileInfo(path).fileName()));
    LBLDosya->setText(QFileInfo(path).fileName());
    m_layout = ImportTable::guessLayout(m_bytes);
    // The guess goes into the controls before reread(), because once column combos exist reread()
    // takes the layout back from the controls.
    showLayout();
    reread();
}

void TFrmDosyadanAktar::showLayout()
{
    m_showing = true;
    CBKodlama->setCurrentIndex(CBKodlama->findData(int(m_layout.encoding)));
    CBAyirici->setCurrentIndex(CBAyirici->findData(QString(m_layout.separator)));
    CBBaslik->setChecked(m_layout.header);
    CBTarihBicimi->setCurrentText(m_layout.dateFormat);
    CBOndalikVirgul->setChecked(m_layout.decimalComma);
    m_showing = false;
}

void TFrmDosyadanAktar::layoutFromControls()
{
    m_layout.encoding = TextEncoding(CBKodlama->currentData().toInt());
    m_layout.separator = CBAyirici->currentData().toString().at(0);
    m_layout.header = CBBaslik->isChecked();
    m_layout.dateFormat = CBTarihBicimi->currentText().trimmed();
    m_layout.decimalComma = CBOndalikVirgul->isChecked();
    // Only columns that have both a combo and a layout slot are copied. A combo index outside
    // kTargets gives a default-constructed Target.
    for (int c = 0; c < CBSutunlar.size() && c < m_layout.columns.size(); ++c)
        m_layout.columns[c] = kTargets.value(CBSutunlar[c]->currentIndex());
}

void TFrmDosyadanAktar::reread()
{
    // Without a loaded file there is nothing to read, even though the controls can still change.
    if (m_bytes.isEmpty())
        return;
    if (!CBSutunlar.isEmpty())
        layoutFromControls();
    const QList<QStringList> cells = ImportTable::readCells(m_bytes, m_layout);
    // The table is as wide as its longest line: lines of 3 and 5 cells give width 5. New columns
    // start as None, and resize drops any layout columns beyond the width.
    int width = 0;
    for (const QStringList& r : cells)
        width = std::max(width, int(r.size()));
    m_layout.columns.resize(width, Target::None);

    // One choice of what it holds under each column of the file.
    if (CBSutunlar.size() != width) {
        qDeleteAll(CBSutunlar);
        CBSutunlar.clear();
        for (int c = 0; c < width; ++c) {
            auto* choice = new QComboBox(this);
            choice->setObjectName(QStringLiteral("CBSutun%1").arg(c + 1));
            for (Target t : kTargets)
                choice->addItem(ImportTable::targetCaption(t));
            connect(choice, &QComboBox::activated, this, [this] { guarded(this, [this] { reread(); }); });
            m_columnGrid->addWidget(choice, 0, c);
            CBSutunlar << choice;
        }
    }
    // setCurrentIndex does not emit activated, so showing the layout here does not start another
    // reread.
    for (int c = 0; c < width; ++c)
        CBSutunlar[c]->setCurrentIndex(int(kTargets.indexOf(m_layout.columns[c])));

    const QString problem = ImportTable::layoutProblem(m_layout);
    // With a layout problem no rows are parsed; the status shows the problem instead and import
    // stays off.
    m_rows = problem.isEmpty() ? ImportTable::readRows(cells, m_layout) : QList<ImportTable::Row>();
    // Until showForBox() gives a box, m_box is -1 and every row is marked as no duplicate.
    m_duplicates = m_box >= 0 ? MovementImport(m_program.connection(), m_box, m_boxName).duplicates(m_rows)
                              : QList<bool>(m_rows.size(), false);
    fillPreview(cells);

    const int errors = int(std::count_if(m_rows.cbegin(), m_rows.cend(), [](const auto& r) { return !r.error.isEmpty(); }));
    const int duplicates = int(m_duplicates.count(true));
    LBLDurum->setText(problem.isEmpty()
                          ? QStringLiteral("%1 satır okundu: %2 hatalı, %3 mükerrer.").arg(m_rows.size()).arg(errors).arg(duplicates)
                          : problem);
    // Import needs at least one row without an error. Ten rows with ten errors, or no rows at all,
    // leave it off.
    BTNAktar->setEnabled(problem.isEmpty() && errors < m_rows.size());
}

void TFrmDosyadanAktar::fillPreview(const QList<QStringList>& cells)
{
    const int first = m_layout.header ? 1 : 0;
    const int width = int(m_layout.columns.size());
    // Example: 120 lines with a header leave 119 data lines, of which 50 are shown. A file holding
    // only a header line gives max(0, 0) = 0 rows.
    const int shown = std::min<int>(kPreviewRows, std::max<int>(0, int(cells.size()) - first));
    TBLOnizleme->clear();
    // One column holds the line number, then come the file's columns, then one column for the
    // status.
    TBLOnizleme->setColumnCount(width + 2);
    TBLOnizleme->setRowCount(shown);
    QStringList headers{QStringLiteral("Satır")};
    for (int c = 0; c < width; ++c)
        headers << (m_layout.header && c < cells.value(0).size() ? cells[0][c] : QStringLiteral("Sütun %1").arg(c + 1));
    headers << QStringLiteral("Durum");
    TBLOnizleme->setHorizontalHeaderLabels(headers);
    for (int i = 0; i < shown; ++i) {
        const QStringList& r = cells[first + i];
        // The number counts lines of cells from 1, with the header line included.
        TBLOnizleme->setItem(i, 0, new QTableWidgetItem(QString::number(first + i + 1)));
        for (int c = 0; c < width; ++c)
            TBLOnizleme->setItem(i, c + 1, new QTableWidgetItem(r.value(c)));
        QString state = QStringLiteral("Aktarılacak");
        QColor colour(Qt::darkGreen);
        // Row i of m_rows is paired with shown line i, and an error outranks a duplicate mark.
        // Lines past the parsed rows get no status text, as happens when a layout problem leaves
        // m_rows empty.
        if (i < m_rows.size() && !m_rows[i].error.isEmpty()) {
            state = m_rows[i].error;
            colour = Qt::red;
        } else if (i < m_duplicates.size() && m_duplicates[i]) {
            state = QStringLiteral("Mükerrer: kasada aynı gün, tutar ve açıklamayla var");
            colour = QColor(0xB9, 0x77, 0x0E);
        } else if (i >= m_rows.size()) {
            state.clear();
        }
        auto* item = new QTableWidgetItem(state);
        item->setForeground(colour);
        TBLOnizleme->setItem(i, width + 1, item);
    }
    TBLOnizleme->resizeColumnsToContents();
}

void TFrmDosyadanAktar::BTNAktarClick()
{
    guarded(this, [this] {
        // Rereading first makes the import use exactly what the controls now say, with duplicate
        // marks taken from the box as it is now.
        reread();
        // Without rows or a box, nothing happens and no message is shown.
        if (m_rows.isEmpty() || m_box < 0)
            return;
        MovementImport import(m_program.connection(), m_box, m_boxName);
        const std::unique_ptr<WorkProgress> work = dialogs().startWork(this, QStringLiteral("Hareketler aktarılıyor..."));
        MovementImport::Result result;
        try {
            // The callback passes on the work window's goesOn(), which lets the person stop the
            // import.
            result = import.run(m_rows, m_duplicates, CBMukerrerAtla->isChecked(),
                                [&](int, int) { return work->goesOn(); });
        } catch (const DbError& e) {
            // A cancel shows its text as information and leaves m_lastImport as it was. Any other
            // database error goes on to the guard.
            if (e.kind() != DbError::Kind::Cancelled)
                throw;
            dialogs().message(this, e.text(), QStringLiteral("Bilgi"));
            return;
        }
        // These keys are what the undo removes; an import that added nothing leaves undo off.
        m_lastImport = result.keys;
        BTNGeriAl->setEnabled(!m_lastImport.isEmpty());
        // Rereading here means the preview's duplicate marks and status reflect the box after the
        // import.
        reread();
        dialogs().message(this, QStringLiteral("%1 hareket \"%2\" kasasına aktarıldı.\r%3 mükerrer kayıt ve %4 hatalı satır atlandı.")
                                    .arg(result.imported).arg(m_boxName).arg(result.skippedDuplicates).arg(result.skippedErrors),
                          QStringLiteral("Aktarım Bitti"));
    });
}

void TFrmDosyadanAktar::BTNGeriAlClick()
{
    guarded(this, [this] {
        if (m_lastImport.isEmpty())
            return;
        // Nothing is removed unless the person confirms, and the count in the question comes from
        // m_lastImport.
        if (!dialogs().question(this, QStringLiteral("Son aktarılan %1 hareket silinsin mi?").arg(m_lastImport.size()),
                                QStringLiteral("DİKKAT")))
            return;
        // The message reports the count that undo() returns.
        const int removed = MovementImport(m_program.connection(), m_box, m_boxName).undo(m_lastImport);
        m_lastImport.clear();
        BTNGeriAl->setEnabled(false);
        reread();
        dialogs().message(this, QStringLiteral("%1 hareket geri alındı.").arg(removed));
    });
}
