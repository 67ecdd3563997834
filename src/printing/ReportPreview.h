#pragma once

#include "printing/PreparedReport.h"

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

// The preview of a prepared report: a modal, maximised window with print, page set-up, zoom,
// page navigation and export to PDF, PNG images and CSV. The pages on screen are drawn as the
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
};
