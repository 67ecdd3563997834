#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

// Sending a report by e-mail through the account of the settings' mail page (SMTP, libcurl).
namespace report {

struct MailAccount
{
    QString fromName;      // Kimden
    QString company;       // Sirket
    QString fromAddress;   // KimdenMail
    QString user;          // KullaniciMail
    QString password;      // KullaniciSifre; never shown or logged
    QString host;          // Host
    int port = 25;         // Port
    bool authenticate = false;  // SunucuDogrula
};

struct MailMessage
{
    QString to;
    QString subject;
    QString body;
    QString attachmentName;   // the file's name in the mail
    QByteArray attachment;
    QByteArray attachmentType;  // e.g. "application/pdf"
};

// The message as sent: headers (UTF-8 words encoded), a text part and the attachment in base64.
QByteArray mimeMessage(const MailAccount& account, const MailMessage& message, const QByteArray& boundary);

// What is missing before a send is tried, in Turkish; empty when the account and the message
// can be sent.
QString mailProblem(const MailAccount& account, const MailMessage& message);

// Sends the message: STARTTLS whenever the server offers it, required (the password never goes
// unencrypted) when the account authenticates; 60 seconds at most without the server going on.
// 'keepGoing' is asked now and then; false cancels (the function returns false). A failure
// throws ReportError saying why in Turkish.
bool sendMail(const MailAccount& account, const MailMessage& message, const std::function<bool()>& keepGoing = {});

} // namespace report
