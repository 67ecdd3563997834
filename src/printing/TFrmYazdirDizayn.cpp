/*
 * Runs one print through the shared report object: printTemplate builds the path under the program
 * folder's Yazdir subfolder, loadTemplate loads it, setVariable applies each variable in the given
 * order, and showReport prepares the pages and opens the modal preview. m_loadFailed links loading
 * to showing: it is set before every load and cleared only when the file was found and read, so
 * showReport after a failed load does nothing. The Query object separately opens rows of the
 * Yazdir table by code.
 */
#include "printing/TFrmYazdirDizayn.h"

#include "data/Query.h"
#include "printing/ReportError.h"
#include "printing/ReportPreview.h"
#include "ui/DialogService.h"
#include "ui/ErrorGuard.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QDir>
#include <QFileInfo>

TFrmYazdirDizayn::TFrmYazdirDizayn(const QString& programFolder, QWidget* parent)
    : QWidget(parent), m_programFolder(programFolder)
{
    setObjectName(QStringLiteral("FrmYazdirDizayn"));
    setWindowTitle(QStringLiteral("Yazdırma"));
    m_adoYazdir = new Query(nullptr, QStringLiteral("AdoYazdir"), this);
}

void TFrmYazdirDizayn::setConnection(Connection* db)
{
    m_adoYazdir->setConnection(db);
}

void TFrmYazdirDizayn::YaziciDosyaBul(const QString& code)
{
    m_adoYazdir->close();
    // The code is bound as a parameter, not spliced into the SQL text, so quotes in it cannot
    // change the statement.
    m_adoYazdir->setSql({QStringLiteral("Select * from Yazdir"), QStringLiteral("Where Kodu=:kodu")});
    m_adoYazdir->setParam(QStringLiteral("kodu"), code);
    m_adoYazdir->open();
}

TFrmYazdirDizayn::~TFrmYazdirDizayn() = default;

QString TFrmYazdirDizayn::templatePath(const QString& fileName) const
{
    return QDir(QDir(m_programFolder).filePath(QStringLiteral("Yazdir"))).filePath(fileName);
}

void TFrmYazdirDizayn::registerDataSet(ReportDataSet* dataSet)
{
    m_report.registerDataSet(dataSet);
}

void TFrmYazdirDizayn::unregisterDataSet(const QString& name)
{
    m_report.unregisterDataSet(name);
}

bool TFrmYazdirDizayn::loadTemplate(const QString& path)
{
    // Set before trying, so both the guarded failure and the not-found path leave the next
    // showReport disabled.
    m_loadFailed = true;
    bool found = false;
    // If guarded returns false, the lambda did not finish and 'found' keeps its false value.
    const bool ok = guarded(this, [&] { found = m_report.loadFromFile(path); });
    if (!ok)
        return false;
    if (!found) {
        dialogs().message(this,
                          QStringLiteral("Rapor şablonu bulunamadı:\n%1\n\nYazdırma yapılmadı.")
                              .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath())),
                          QStringLiteral("Uyarı"), DialogService::Icon::Warning);
        return false;
    }
    m_loadFailed = false;
    return true;
}

void TFrmYazdirDizayn::setVariable(const QString& name, const QString& expression)
{
    m_report.setVariable(name, expression);
}

bool TFrmYazdirDizayn::showReport()
{
    if (m_loadFailed)
        return false;
    // The holder is normally hidden, so the active window becomes the parent of the progress
    // dialog and the preview.
    QWidget* parent = isVisible() ? this : QApplication::activeWindow();
    std::optional<report::PreparedReport> prepared;
    // An empty optional means there is nothing to show, so it is treated the same as a failure.
    if (!guarded(this, [&] { prepared = prepareWithProgress(parent); }) || !prepared)
        return false;
    ReportPreview preview(m_report, std::move(*prepared), parent);
    preview.setMailAccount(m_mailAccount);
    dialogs().showModal(&preview);
    return true;
}

// A long report shows how far it got and can be cancelled; a short one shows nothing.
std::optional<report::PreparedReport> TFrmYazdirDizayn::prepareWithProgress(QWidget* parent)
{
    // Minimum and maximum both 0 make the bar a busy indicator, since the page count is not known
    // ahead of time.
    QProgressDialog progress(QStringLiteral("Rapor hazırlanıyor..."), QStringLiteral("İptal"), 0, 0, parent);
    progress.setObjectName(QStringLiteral("RaporHazirlaniyor"));
    progress.setWindowTitle(QStringLiteral("Rapor"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.reset();  // stops the dialog's own timer: it comes up only when preparing is slow
    QElapsedTimer clock;
    clock.start();
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The cursor is restored on every exit, including an exception thrown out of prepare.
    const auto restoreCursor = qScopeGuard([] { QApplication::restoreOverrideCursor(); });
    // Called once per page. With the default 500 ms delay, pages finished before 500 ms return at
    // once and the dialog stays hidden. The first later call shows the dialog and emits preparing
    // once.
    auto result = m_report.prepare([&](int page) {
        if (clock.elapsed() < m_progressDelayMs)
            return true;
        if (!progress.isVisible()) {
            progress.show();
            emit preparing(&progress);
        }
        progress.setLabelText(QStringLiteral("Rapor hazırlanıyor... %1. sayfa").arg(page));
        // Preparing runs on this thread, so without this the Cancel click is never delivered and
        // wasCanceled stays false.
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    });
    // autoClose is off, so the dialog is closed here whether preparing finished or was cancelled.
    progress.close();
    return result;
}

bool TFrmYazdirDizayn::printTemplate(const QString& fileName, const QList<QPair<QString, QString>>& variables)
{
    // A failed load stops here, before any variables are set.
    if (!loadTemplate(templatePath(fileName)))
        return false;
    for (const auto& v : variables)
        setVariable(v.first, v.second);
    return showReport();
}
