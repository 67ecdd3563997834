#pragma once

#include "printing/PreparedReport.h"
#include "printing/ReportRenderer.h"
#include "printing/export/MailSender.h"

#include <QDialog>
#include <QPrinter>

class PreviewFindBar;
class PreviewOutline;
class QAction;
class QComboBox;
class QLabel;
class ReportPageView;
class QSpinBox;

namespace report {
class Report;
}
namespace tableexport {
enum class Format;
}

// The preview of a prepared report: a modal, maximised window with print, page set-up, zoom,
// page navigation and export to PDF, PNG and JPEG images, CSV, Excel, OpenDocument, HTML, RTF
// and dot-matrix printer text. The pages on screen are drawn as the
// PDF and the printer draw them.
class ReportPreview : public QDialog
{
    Q_OBJECT

public:
    ReportPreview(report::Report& report, report::PreparedReport prepared, QWidget* parent = nullptr);
    ~ReportPreview() override;

    const report::PreparedReport& prepared() const { return m_prepared; }
    int pageCount() const;
    int currentPage() const;
    QPrinter& printer() { return m_printer; }
    ReportPageView* view() const { return m_view; }
    QComboBox* zoomBox() const { return m_zoom; }

    // Exports without asking for a file name; false when cancelled or failed (the failure is
    // shown to the person).
    bool exportPdfTo(const QString& path);
    bool exportImagesTo(const QString& path);
    bool exportCsvTo(const QString& path);
    // The rows as an Excel or OpenDocument spreadsheet.
    bool exportTableTo(tableexport::Format format, const QString& path);
    // The pages as HTML, RTF, OpenDocument text, JPEG images or dot-matrix printer text.
    struct PageExport
    {
        QString title;  // the menu's entry
        QString filter;
        QString suffix;
        std::function<bool(const report::PreparedReport&, const QString&, const report::Progress&)> write;
    };
    static QList<PageExport> pageExports();
    bool exportPageTo(const PageExport& e, const QString& path);
    // The account of the settings' mail page, read when a mail is sent.
    void setMailAccount(std::function<report::MailAccount()> account) { m_mailAccount = std::move(account); }

    // The "Tasarla" button; a preview opened from the designer has none.
    void setDesignable(bool on);
    // Shows other prepared pages in this preview.
    void showPrepared(report::PreparedReport prepared);
    // The prepared pages in a file of their own, and back; false when it failed (told).
    bool savePreparedTo(const QString& path);
    bool openPreparedFrom(const QString& path);
    PreviewFindBar* findBar() const { return m_find; }
    PreviewOutline* outline() const { return m_outline; }

public slots:
    void print();
    void pageSetup();
    void exportPdf();
    void exportImages();
    void exportCsv();
    void exportTable(tableexport::Format format);
    void sendToTextPrinter();
    // Asks for the recipient, the subject and the attachment's format, then sends.
    void sendByMail();
    void goToPage(int page);
    // Opens the designer on the shown report; what is saved there is loaded, prepared and shown.
    void design();

private:
    void showZoom(double zoom);
    void syncPrinter();
    void updateNavigation();
    QString askFile(const QString& title, const QString& filter, const QString& suffix);
    bool runExport(const QString& what, const QString& path,
                   const std::function<bool(const std::function<bool(int, int)>&)>& work);

    report::Report& m_report;
    report::PreparedReport m_prepared;
    QPrinter m_printer;
    ReportPageView* m_view = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageTotal = nullptr;
    QComboBox* m_zoom = nullptr;
    QLabel* m_status = nullptr;
    QString m_lastFolder;
    QAction* m_designAction = nullptr;
    PreviewFindBar* m_find = nullptr;
    PreviewOutline* m_outline = nullptr;
    std::function<report::MailAccount()> m_mailAccount;
};
