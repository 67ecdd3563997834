/*
 * Shows a prepared report in a maximised dialog and runs everything done with it: printing, page
 * setup, file exports, mail, text-printer output, designing the template, and opening or saving
 * prepared pages. The dialog owns m_prepared. The page view and find bar hold its address and the
 * outline is handed it, so showPrepared replaces it first and then gives it to each of them again,
 * along with the printer's page settings. Every long job goes through runExport, which pairs a
 * cancellable progress dialog with the error guard. Page setup and design prepare the report anew
 * through m_report and show the result.
 */
#include "printing/ReportPreview.h"

#include "printing/Report.h"
#include "printing/ReportError.h"
#include "printing/PreparedFile.h"
#include "printing/PreviewPanels.h"
#include "printing/ReportPageView.h"
#include "printing/ReportRenderer.h"
#include "printing/TemplateWriter.h"
#include "printing/designer/DesignerWindow.h"
#include "printing/export/PageExports.h"
#include "printing/export/ReportMail.h"
#include "ui/DialogService.h"
#include "ui/ErrorGuard.h"
#include "ui/export/TableWriter.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QPushButton>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QFormLayout>
#include <QDialogButtonBox>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinterInfo>
#include <QProgressDialog>
#include <QSpinBox>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Kept apart from the positive percentages and from the fit entries -1 and -2, so showZoom can
// find, rename or drop it.
constexpr int kCustomZoom = -3;  // the zoom box's entry for a zoom not in its list

} // namespace

ReportPreview::ReportPreview(report::Report& report, report::PreparedReport prepared, QWidget* parent)
    : QDialog(parent), m_report(report), m_prepared(std::move(prepared)), m_printer(QPrinter::HighResolution)
{
    setObjectName(QStringLiteral("ReportPreview"));
    const QString title = m_prepared.definition && !m_prepared.definition->title.isEmpty()
        ? m_prepared.definition->title : QStringLiteral("Rapor");
    setWindowTitle(QStringLiteral("Önizleme - %1").arg(title));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    setWindowState(windowState() | Qt::WindowMaximized);
    m_lastFolder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);

    // Runs after the window title is set, because the title becomes the printer's document name.
    syncPrinter();
    m_view = new ReportPageView(this);
    m_view->setReport(&m_prepared);
    connect(m_view, &ReportPageView::currentPageChanged, this, &ReportPreview::updateNavigation);
    connect(m_view, &ReportPageView::zoomChanged, this, &ReportPreview::showZoom);

    auto* bar = new QToolBar(this);
    bar->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QStyle* st = style();

    QAction* printAction = bar->addAction(QIcon::fromTheme(QStringLiteral("document-print")), QStringLiteral("Yazdır"),
                                          this, &ReportPreview::print);
    printAction->setShortcut(QKeySequence::Print);
    bar->addAction(QStringLiteral("Sayfa Yapısı"), this, &ReportPreview::pageSetup);

    auto* exportButton = new QToolButton(bar);
    exportButton->setText(QStringLiteral("Dışa Aktar"));
    exportButton->setPopupMode(QToolButton::InstantPopup);
    auto* exportMenu = new QMenu(exportButton);
    exportMenu->addAction(QStringLiteral("PDF Dosyası..."), this, &ReportPreview::exportPdf);
    exportMenu->addAction(QStringLiteral("PNG Resim (her sayfa bir dosya)..."), this, &ReportPreview::exportImages);
    exportMenu->addAction(QStringLiteral("CSV Dosyası (satırlar)..."), this, &ReportPreview::exportCsv);
    exportMenu->addAction(QStringLiteral("Excel Dosyası (satırlar)..."), this,
                          [this] { exportTable(tableexport::Format::Xlsx); });
    exportMenu->addAction(QStringLiteral("OpenDocument Hesap Tablosu (satırlar)..."), this,
                          [this] { exportTable(tableexport::Format::Ods); });
    exportMenu->addSeparator();
    // Each writer from pageExports gets a menu entry, and e is captured by value because the list
    // is a temporary. chopped(3) drops the three trailing dots of the menu text to make the save
    // dialog's title.
    for (const PageExport& e : pageExports())
        exportMenu->addAction(e.title, this, [this, e] {
            const QString path = askFile(e.title.chopped(3), e.filter, e.suffix);
            if (!path.isEmpty())
                exportPageTo(e, path);
        });
    exportMenu->addAction(QStringLiteral("Nokta Vuruşlu Yazıcıya Gönder..."), this, &ReportPreview::sendToTextPrinter);
    exportMenu->addSeparator();
    exportMenu->addAction(QStringLiteral("E-posta ile Gönder..."), this, &ReportPreview::sendByMail);
    exportButton->setMenu(exportMenu);
    bar->addWidget(exportButton);
    m_designAction = bar->addAction(QStringLiteral("Tasarla"), this, &ReportPreview::design);
    bar->addAction(QStringLiteral("Aç..."), this, [this] {
        const QString path = dialogs().chooseOpenFile(this, QStringLiteral("Hazır Rapor Aç"), QStringLiteral("Hazır rapor (*.kpr)"));
        if (!path.isEmpty())
            openPreparedFrom(path);
    });
    bar->addAction(QStringLiteral("Kaydet..."), this, [this] {
        const QString path = askFile(QStringLiteral("Hazır Raporu Kaydet"), QStringLiteral("Hazır rapor (*.kpr)"), QStringLiteral("kpr"));
        if (!path.isEmpty())
            savePreparedTo(path);
    });
    m_find = new PreviewFindBar(m_view, this);
    m_find->setReport(&m_prepared);
    QAction* findAction = bar->addAction(QStringLiteral("Bul"), m_find, &PreviewFindBar::activate);
    findAction->setShortcut(QKeySequence::Find);
    m_outline = new PreviewOutline(m_view, this);
    m_outline->setReport(m_prepared);
    m_outline->hide();
    QAction* outlineAction = bar->addAction(QStringLiteral("Ana Hat"));
    outlineAction->setCheckable(true);
    connect(outlineAction, &QAction::toggled, m_outline, &QWidget::setVisible);
    bar->addSeparator();

    QAction* zoomOut = bar->addAction(QStringLiteral("Uzaklaştır"), this, [this] { m_view->zoomOut(); });
    zoomOut->setShortcut(QKeySequence::ZoomOut);
    m_zoom = new QComboBox(bar);
    m_zoom->setEditable(false);
    // The item data holds the percentage, with -1 for fitting the width and -2 for the whole page;
    // index 3 is the 100 entry.
    for (int z : {25, 50, 75, 100, 125, 150, 200, 300})
        m_zoom->addItem(QStringLiteral("%%1").arg(z), z);
    m_zoom->addItem(QStringLiteral("Sayfa Genişliği"), -1);
    m_zoom->addItem(QStringLiteral("Tam Sayfa"), -2);
    m_zoom->setCurrentIndex(3);
    // activated fires only when the person picks an item, so showZoom's own changes to the box
    // don't come back here. The custom entry's -3 fails every test and does nothing.
    connect(m_zoom, &QComboBox::activated, this, [this](int index) {
        const int z = m_zoom->itemData(index).toInt();
        if (z == -1)
            m_view->fitToWidth();
        else if (z == -2)
            m_view->fitInView();
        else if (z > 0)
            m_view->setZoom(z / 100.0);
    });
    bar->addWidget(m_zoom);
    QAction* zoomIn = bar->addAction(QStringLiteral("Yakınlaştır"), this, [this] { m_view->zoomIn(); });
    zoomIn->setShortcut(QKeySequence::ZoomIn);
    bar->addSeparator();

    bar->addAction(st->standardIcon(QStyle::SP_MediaSkipBackward), QStringLiteral("İlk"), this, [this] { goToPage(1); });
    QAction* prev = bar->addAction(st->standardIcon(QStyle::SP_MediaSeekBackward), QStringLiteral("Önceki"), this,
                                   [this] { goToPage(currentPage() - 1); });
    prev->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageUp));
    m_pageBox = new QSpinBox(bar);
    m_pageBox->setRange(1, std::max(1, m_prepared.pageCount()));
    // Without keyboard tracking, the view moves once a number is finished rather than at each
    // digit typed.
    m_pageBox->setKeyboardTracking(false);
    connect(m_pageBox, &QSpinBox::valueChanged, this, &ReportPreview::goToPage);
    bar->addWidget(m_pageBox);
    m_pageTotal = new QLabel(bar);
    bar->addWidget(m_pageTotal);
    QAction* next = bar->addAction(st->standardIcon(QStyle::SP_MediaSeekForward), QStringLiteral("Sonraki"), this,
                                   [this] { goToPage(currentPage() + 1); });
    next->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_PageDown));
    bar->addAction(st->standardIcon(QStyle::SP_MediaSkipForward), QStringLiteral("Son"), this,
                   [this] { goToPage(pageCount()); });

    m_status = new QLabel(this);
    m_status->setContentsMargins(6, 2, 6, 2);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(bar);
    layout->addWidget(m_find);
    auto* split = new QSplitter(this);
    split->addWidget(m_outline);
    split->addWidget(m_view);
    split->setStretchFactor(1, 1);
    layout->addWidget(split, 1);
    layout->addWidget(m_status);

    // Setting the zoom through the view makes zoomChanged reach showZoom, so the box selects the
    // listed 100 entry.
    m_view->setZoom(1.0);
    updateNavigation();
}

ReportPreview::~ReportPreview() = default;

int ReportPreview::pageCount() const
{
    return m_prepared.pageCount();
}

int ReportPreview::currentPage() const
{
    return m_view->currentPage();
}

void ReportPreview::syncPrinter()
{
    report::preparePrinter(m_printer, m_prepared.page);
    m_printer.setDocName(windowTitle());
}

// The zoom box names the zoom the view has, however it got there.
void ReportPreview::showZoom(double zoom)
{
    // Example: a fit that ends at zoom 1.0826 rounds to 108, which is not listed, so the custom
    // entry shows it. A fit entry is therefore never left selected after use.
    const int percent = int(std::lround(zoom * 100));
    const QSignalBlocker block(m_zoom);
    const int listed = m_zoom->findData(percent);
    const int custom = m_zoom->findData(kCustomZoom);
    if (listed >= 0) {
        // The custom entry sits at index 0, so removing it shifts every later index down by one.
        // That is why the listed entry is looked up again rather than reusing listed.
        if (custom >= 0)
            m_zoom->removeItem(custom);
        m_zoom->setCurrentIndex(m_zoom->findData(percent));
        return;
    }
    const QString text = QStringLiteral("%%1").arg(percent);
    if (custom >= 0) {
        m_zoom->setItemText(custom, text);
        m_zoom->setCurrentIndex(custom);
    } else {
        m_zoom->insertItem(0, text, kCustomZoom);
        m_zoom->setCurrentIndex(0);
    }
}

void ReportPreview::updateNavigation()
{
    // At least 1, so the spin box keeps a valid range when there are no pages.
    const int total = std::max(1, pageCount());
    m_pageTotal->setText(QStringLiteral(" / %1 ").arg(total));
    // Blocked so that setting the value doesn't fire valueChanged and call goToPage again.
    const QSignalBlocker block(m_pageBox);
    m_pageBox->setRange(1, total);
    m_pageBox->setValue(std::clamp(currentPage(), 1, total));
}

void ReportPreview::goToPage(int page)
{
    const int total = std::max(1, pageCount());
    // The view's currentPageChanged already runs updateNavigation. The call after it covers an
    // empty report, where the view returns without a signal.
    m_view->setCurrentPage(std::clamp(page, 1, total));
    updateNavigation();
}

void ReportPreview::print()
{
    QPrintDialog dialog(&m_printer, this);
    dialog.setWindowTitle(QStringLiteral("Yazdır"));
    dialog.setMinMax(1, std::max(1, pageCount()));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    if (dialogs().showModal(&dialog) != QDialog::Accepted)
        return;
    // An empty path leaves the status line unchanged after printing.
    runExport(QStringLiteral("Yazdırılıyor..."), QString(),
              [this](const report::Progress& progress) { return report::printReport(m_prepared, m_printer, progress); });
}

void ReportPreview::setDesignable(bool on)
{
    m_designAction->setVisible(on);
}

void ReportPreview::showPrepared(report::PreparedReport prepared)
{
    // The pages are replaced before the view, find bar and outline are told. The printer takes the
    // new page settings before anything can print.
    m_prepared = std::move(prepared);
    syncPrinter();
    m_view->setReport(&m_prepared);
    m_find->setReport(&m_prepared);
    m_outline->setReport(m_prepared);
    updateNavigation();
}

bool ReportPreview::savePreparedTo(const QString& path)
{
    return guarded(this, [&] { report::savePrepared(m_prepared, path); });
}

bool ReportPreview::openPreparedFrom(const QString& path)
{
    return guarded(this, [&] {
        // If openPrepared throws, both showPrepared and the next line are skipped, so the pages
        // shown and the design action stay as they were.
        showPrepared(report::openPrepared(path));
        // Pages from a file have no template here to design.
        m_designAction->setEnabled(false);
    });
}

void ReportPreview::design()
{
    report::design::DesignerWindow designer(m_report, this);
    const QString path = m_report.fileName();
    // A report with no file behind it, or whose file is gone, opens from its definition written
    // out as template XML. If opening an existing file fails, nothing else happens.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        designer.openXml(report::writeTemplateXml(m_report.definition()), QStringLiteral("dahili rapor"));
    else if (!designer.openFile(path))
        return;
    dialogs().showModal(&designer);
    const QString saved = designer.document().path();
    // The report is prepared again only if the designer saved at least once and its document has a
    // path.
    if (!designer.savedAny() || saved.isEmpty())
        return;
    // The saved template is printed with the variables the window set for this print.
    guarded(this, [&] {
        // The current values are read before loadFromFile and set again after it, so the new
        // template prints with them.
        QList<QPair<QString, QString>> variables;
        for (const QString& v : m_report.variableNames())
            variables.append({v, m_report.variable(v)});
        m_report.loadFromFile(saved);
        for (const auto& [name, value] : variables)
            m_report.setVariable(name, value);
        showPrepared(m_report.prepare());
    });
}

void ReportPreview::pageSetup()
{
    // The printer first takes the shown pages' settings, so the dialog opens on them.
    syncPrinter();
    QPageSetupDialog dialog(&m_printer, this);
    dialog.setWindowTitle(QStringLiteral("Sayfa Yapısı"));
    if (dialogs().showModal(&dialog) != QDialog::Accepted)
        return;
    guarded(this, [this] {
        // The chosen page becomes an override on the report, which is then prepared again and
        // shown.
        m_report.setPageOverride(report::pageSettingsFrom(m_printer.pageLayout()));
        showPrepared(m_report.prepare());
    });
}

QString ReportPreview::askFile(const QString& title, const QString& filter, const QString& suffix)
{
    // The name offered is the report title, or the default name, plus the suffix. It sits in the
    // last folder used, which starts at Documents.
    QString base = m_prepared.definition ? m_prepared.definition->title : QString();
    if (base.isEmpty())
        base = QStringLiteral("Rapor");
    QFileDialog dialog(this, title, QDir(m_lastFolder).filePath(base + QLatin1Char('.') + suffix), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setDefaultSuffix(suffix);
    // An existing file is written over without a question.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    if (dialogs().showModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    const QString path = dialog.selectedFiles().constFirst();
    // Remembered so the next save dialog opens in the same folder. An empty result means the
    // dialog was cancelled, and callers then skip the job.
    m_lastFolder = QFileInfo(path).absolutePath();
    return path;
}

bool ReportPreview::runExport(const QString& what, const QString& path,
                              const std::function<bool(const std::function<bool(int, int)>&)>& work)
{
    // The range 0..100 is only a start; the first progress call sets the real maximum.
    QProgressDialog progress(what, QStringLiteral("İptal"), 0, 100, this);
    progress.setWindowTitle(windowTitle());
    progress.setWindowModality(Qt::WindowModal);
    // Jobs shorter than half a second show no dialog. With auto close and reset off, the dialog
    // stays until the close below, even once the value reaches the maximum.
    progress.setMinimumDuration(500);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    bool done = false;
    const bool ok = guarded(this, [&] {
        // work reports (step, total) and carries on while this returns true; a total of 0 becomes
        // 1 so the range is never empty. Example: step 3 of 10 shows 30%, and pressing cancel
        // makes the next call return false.
        done = work([&](int step, int total) {
            progress.setMaximum(std::max(1, total));
            progress.setValue(step);
            return !progress.wasCanceled();
        });
    });
    progress.close();
    // The result is true only when no error was raised and the job said it finished. Only jobs
    // given a path write the saved note into the status line.
    if (ok && done && !path.isEmpty())
        m_status->setText(QStringLiteral("Kaydedildi: %1").arg(QDir::toNativeSeparators(path)));
    return ok && done;
}

bool ReportPreview::exportPdfTo(const QString& path)
{
    return runExport(QStringLiteral("PDF dosyası yazılıyor..."), path,
                     [&](const report::Progress& p) { return report::exportPdf(m_prepared, path, p); });
}

bool ReportPreview::exportImagesTo(const QString& path)
{
    return runExport(QStringLiteral("Resimler yazılıyor..."), path,
                     [&](const report::Progress& p) { return report::exportImages(m_prepared, path, 150, p); });
}

bool ReportPreview::exportCsvTo(const QString& path)
{
    return runExport(QStringLiteral("CSV dosyası yazılıyor..."), path,
                     [&](const report::Progress& p) { return report::exportCsv(m_prepared, path, p); });
}

// Each entry holds the menu text, the file filter, the default suffix and the writer; the
// constructor builds one menu entry from each.
QList<ReportPreview::PageExport> ReportPreview::pageExports()
{
    using P = report::Progress;
    return {
        {QStringLiteral("HTML Sayfası..."), QStringLiteral("HTML sayfası (*.html)"), QStringLiteral("html"),
         [](const report::PreparedReport& r, const QString& f, const P& p) { return report::exportHtml(r, f, p); }},
        {QStringLiteral("RTF Belgesi..."), QStringLiteral("RTF belgesi (*.rtf)"), QStringLiteral("rtf"),
         [](const report::PreparedReport& r, const QString& f, const P& p) { return report::exportRtf(r, f, p); }},
        {QStringLiteral("OpenDocument Metin..."), QStringLiteral("OpenDocument metni (*.odt)"), QStringLiteral("odt"),
         [](const report::PreparedReport& r, const QString& f, const P& p) { return report::exportOdt(r, f, p); }},
        {QStringLiteral("JPEG Resim (her sayfa bir dosya)..."), QStringLiteral("JPEG resmi (*.jpg)"), QStringLiteral("jpg"),
         [](const report::PreparedReport& r, const QString& f, const P& p) { return report::exportImages(r, f, 150, p); }},
        {QStringLiteral("Nokta Vuruşlu Yazıcı Metni..."), QStringLiteral("Metin dosyası (*.txt)"), QStringLiteral("txt"),
         [](const report::PreparedReport& r, const QString& f, const P& p) { return report::exportPrinterText(r, f, 80, p); }},
    };
}

bool ReportPreview::exportPageTo(const PageExport& e, const QString& path)
{
    return runExport(QStringLiteral("Dosya yazılıyor..."), path,
                     [&](const report::Progress& p) { return e.write(m_prepared, path, p); });
}

void ReportPreview::sendToTextPrinter()
{
    const QStringList printers = QPrinterInfo::availablePrinterNames();
    // With no printer installed, a warning is shown instead of an empty choice.
    if (printers.isEmpty()) {
        dialogs().message(this, QStringLiteral("Bu bilgisayarda kurulu bir yazıcı yok."), windowTitle(),
                          DialogService::Icon::Warning);
        return;
    }
    QInputDialog ask(this);
    ask.setWindowTitle(QStringLiteral("Nokta Vuruşlu Yazıcıya Gönder"));
    ask.setLabelText(QStringLiteral("Yazıcı:"));
    ask.setComboBoxItems(printers);
    // The list starts on the system's default printer. The chosen name goes to sendRawToPrinter
    // along with the report as plain text.
    ask.setTextValue(QPrinterInfo::defaultPrinterName());
    if (dialogs().showModal(&ask) != QDialog::Accepted)
        return;
    guarded(this, [&] { report::sendRawToPrinter(report::printerText(m_prepared, 80), ask.textValue()); });
}

void ReportPreview::sendByMail()
{
    // Without an account callback, a default-constructed MailAccount is used.
    const report::MailAccount account = m_mailAccount ? m_mailAccount() : report::MailAccount();
    QDialog ask(this);
    ask.setWindowTitle(QStringLiteral("E-posta ile Gönder"));
    auto* to = new QLineEdit(&ask);
    auto* subject = new QLineEdit(m_prepared.definition ? m_prepared.definition->title : QString(), &ask);
    auto* format = new QComboBox(&ask);
    const QList<report::MailFormat> formats = report::mailFormats();
    for (const report::MailFormat& f : formats)
        format->addItem(f.title);
    auto* body = new QPlainTextEdit(&ask);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &ask);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Gönder"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("İptal"));
    connect(buttons, &QDialogButtonBox::accepted, &ask, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &ask, &QDialog::reject);
    auto* form = new QFormLayout(&ask);
    form->addRow(QStringLiteral("Alıcı:"), to);
    form->addRow(QStringLiteral("Konu:"), subject);
    form->addRow(QStringLiteral("Ek biçimi:"), format);
    form->addRow(QStringLiteral("İleti:"), body);
    form->addRow(buttons);
    if (dialogs().showModal(&ask) != QDialog::Accepted)
        return;
    // A message holding only the recipient and subject is checked against the account before any
    // attachment is built. A non-empty answer is shown and ends the send.
    report::MailMessage probe{to->text(), subject->text(), {}, {}, {}, {}};
    if (const QString problem = report::mailProblem(account, probe); !problem.isEmpty()) {
        dialogs().message(this, problem, windowTitle(), DialogService::Icon::Warning);
        return;
    }
    std::optional<report::MailMessage> mail;
    // A negative index, meaning nothing is selected, falls back to the first format.
    const report::MailFormat& chosen = formats[std::max(0, format->currentIndex())];
    // The attachment is built under runExport. No value, an error or a cancel ends here with
    // nothing sent.
    if (!runExport(QStringLiteral("Ek hazırlanıyor..."), QString(), [&](const report::Progress& p) {
            mail = report::reportMail(m_prepared, chosen, to->text(), subject->text(), body->toPlainText(), p);
            return mail.has_value();
        }))
        return;
    bool sent = false;
    // The work indicator's goesOn answer lets sendMail stop early. The status line names the
    // recipient only after an error-free, finished send.
    if (guarded(this, [&] {
            const auto work = dialogs().startWork(this, QStringLiteral("E-posta gönderiliyor..."));
            sent = report::sendMail(account, *mail, [&] { return work->goesOn(); });
        }) && sent)
        m_status->setText(QStringLiteral("E-posta gönderildi: %1").arg(to->text().trimmed()));
}

bool ReportPreview::exportTableTo(tableexport::Format format, const QString& path)
{
    return runExport(QStringLiteral("Dosya yazılıyor..."), path,
                     [&](const report::Progress& p) { return report::exportTable(m_prepared, format, path, p); });
}

void ReportPreview::exportTable(tableexport::Format format)
{
    // Any format other than Xlsx gets the OpenDocument titles, filter and suffix.
    const bool excel = format == tableexport::Format::Xlsx;
    const QString path = excel ? askFile(QStringLiteral("Excel Olarak Kaydet"), QStringLiteral("Excel çalışma kitabı (*.xlsx)"),
                                         QStringLiteral("xlsx"))
                               : askFile(QStringLiteral("OpenDocument Olarak Kaydet"),
                                         QStringLiteral("OpenDocument hesap tablosu (*.ods)"), QStringLiteral("ods"));
    if (!path.isEmpty())
        exportTableTo(format, path);
}

void ReportPreview::exportPdf()
{
    const QString path = askFile(QStringLiteral("PDF Olarak Kaydet"), QStringLiteral("PDF dosyası (*.pdf)"), QStringLiteral("pdf"));
    if (!path.isEmpty())
        exportPdfTo(path);
}

void ReportPreview::exportImages()
{
    const QString path = askFile(QStringLiteral("PNG Resim Olarak Kaydet"), QStringLiteral("PNG resmi (*.png)"), QStringLiteral("png"));
    if (!path.isEmpty())
        exportImagesTo(path);
}

void ReportPreview::exportCsv()
{
    const QString path = askFile(QStringLiteral("CSV Olarak Kaydet"), QStringLiteral("CSV dosyası (*.csv)"), QStringLiteral("csv"));
    if (!path.isEmpty())
        exportCsvTo(path);
}
