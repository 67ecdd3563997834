#pragma once

#include "printing/ReportRenderer.h"
#include "printing/export/MailSender.h"

#include <QList>

// A report made into an e-mail: exported in the chosen format into a temporary file, attached.
namespace report {

struct MailFormat
{
    QString title;      // as the dialog offers it
    QString suffix;
    QByteArray mimeType;
    std::function<bool(const PreparedReport&, const QString&, const Progress&)> write;
};

// PDF first (the default), then the spreadsheets, CSV and HTML.
QList<MailFormat> mailFormats();

// The message with the report attached as "<title>.<suffix>"; nothing when cancelled.
std::optional<MailMessage> reportMail(const PreparedReport& report, const MailFormat& format, const QString& to,
                                      const QString& subject, const QString& body, const Progress& progress = {});

} // namespace report
