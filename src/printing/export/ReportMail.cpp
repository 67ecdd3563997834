/*
 * Lists the attachment formats, each with a title, a suffix, a MIME type and a writer function.
 * reportMail writes the report in the chosen format into a temporary directory, then reads the
 * file back as the attachment of a MailMessage.
 */
#include "printing/export/ReportMail.h"

#include "printing/ReportError.h"
#include "printing/export/PageExports.h"
#include "ui/export/TableWriter.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace report {

QList<MailFormat> mailFormats()
{
    using P = Progress;
    using R = PreparedReport;
    return {
        {QStringLiteral("PDF"), QStringLiteral("pdf"), "application/pdf",
         [](const R& r, const QString& f, const P& p) { return exportPdf(r, f, p); }},
        {QStringLiteral("Excel (.xlsx)"), QStringLiteral("xlsx"), "application/vnd.openxmlformats-officedocument.spreadsheetml.sheet",
         [](const R& r, const QString& f, const P& p) { return exportTable(r, tableexport::Format::Xlsx, f, p); }},
        {QStringLiteral("OpenDocument (.ods)"), QStringLiteral("ods"), "application/vnd.oasis.opendocument.spreadsheet",
         [](const R& r, const QString& f, const P& p) { return exportTable(r, tableexport::Format::Ods, f, p); }},
        {QStringLiteral("CSV"), QStringLiteral("csv"), "text/csv",
         [](const R& r, const QString& f, const P& p) { return exportCsv(r, f, p); }},
        {QStringLiteral("HTML"), QStringLiteral("html"), "text/html",
         [](const R& r, const QString& f, const P& p) { return exportHtml(r, f, p); }},
    };
}

std::optional<MailMessage> reportMail(const PreparedReport& report, const MailFormat& format, const QString& to,
                                      const QString& subject, const QString& body, const Progress& progress)
{
    // Falls back to "Rapor" when there is no definition or no title.
    QString name = report.definition && !report.definition->title.isEmpty() ? report.definition->title : QStringLiteral("Rapor");
    // Removes characters that some file systems forbid, and simplified then collapses spaces:
    // "Satış / İade" becomes "Satış İade".
    name.remove(QRegularExpression(QStringLiteral("[\\\\/:*?\"<>|]")));
    name = name.simplified() + QLatin1Char('.') + format.suffix;
    // The directory and the file in it are removed when dir goes out of scope, after the bytes
    // have been read into the message.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw ReportError(QStringLiteral("E-posta eki için geçici klasör açılamadı (%1).").arg(dir.errorString()));
    const QString path = dir.filePath(name);
    // A writer returning false is a cancel and gives no message; writer errors throw.
    if (!format.write(report, path, progress))
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("E-posta eki okunamadı: %1 (%2)").arg(name, file.errorString()));
    return MailMessage{to, subject, body, name, file.readAll(), format.mimeType};
}

} // namespace report
