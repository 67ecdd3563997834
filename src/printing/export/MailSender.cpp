/*
 * Builds a multipart MIME message from an account and a message, and sends it over SMTP with
 * libcurl. sendMail first checks the inputs with mailProblem, then hands curl the message bytes in
 * an Upload read by readUpload, and polls the caller's keepGoing through progressCallback. A curl
 * failure is turned into Turkish text by failureText and thrown as ReportError, while a cancel
 * returns false.
 */
#include "printing/export/MailSender.h"

#include "printing/ReportError.h"

#include <QDateTime>
#include <QLocale>
#include <QRegularExpression>
#include <QUuid>
#include <curl/curl.h>
#include <cstring>
#include <memory>

namespace report {

namespace {

constexpr long kTimeoutSeconds = 60;

// A header word in UTF-8 "encoded-word" form when it is not plain ASCII.
QByteArray headerText(const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    bool ascii = true;
    // Every byte must be printable ASCII, so a single control character or any non-ASCII byte
    // sends the whole text as one base64 encoded-word. An empty text stays empty.
    for (const char c : utf8)
        ascii = ascii && uchar(c) >= 0x20 && uchar(c) < 0x7F;
    return ascii ? utf8 : "=?UTF-8?B?" + utf8.toBase64() + "?=";
}

QByteArray base64Lines(const QByteArray& data)
{
    const QByteArray b64 = data.toBase64();
    QByteArray out;
    // Base64 text is cut into lines of at most 76 characters, each ending in CRLF, so 100
    // characters give lines of 76 and 24. Empty data gives nothing.
    for (qsizetype i = 0; i < b64.size(); i += 76)
        out += b64.mid(i, 76) + "\r\n";
    return out;
}

QByteArray sender(const MailAccount& a)
{
    QString name = a.fromName.trimmed();
    // The display name is the name alone, the company alone, or "name (company)" when both are
    // set. With neither, only the bracketed address is written.
    if (!a.company.trimmed().isEmpty())
        name = name.isEmpty() ? a.company.trimmed() : QStringLiteral("%1 (%2)").arg(name, a.company.trimmed());
    const QByteArray address = "<" + a.fromAddress.trimmed().toUtf8() + ">";
    return name.isEmpty() ? address : headerText(name) + " " + address;
}

bool plainAddress(const QString& address)
{
    static const QRegularExpression re(QStringLiteral("^[^\\s<>@,;\"]+@[^\\s<>@,;\"]+\\.[^\\s<>@,;\"]+$"));
    return re.match(address.trimmed()).hasMatch();
}

// Why a send failed, as a person can act on it.
QString failureText(CURLcode code, long response, const char* detail, const MailAccount& account)
{
    const QString server = QStringLiteral("%1:%2").arg(account.host.trimmed()).arg(account.port);
    QString why;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST: why = QStringLiteral("\"%1\" adlı sunucu bulunamadı; adı denetleyin.").arg(account.host.trimmed()); break;
    case CURLE_COULDNT_CONNECT: why = QStringLiteral("%1 sunucusuna bağlanılamadı; adresi, portu ve ağ bağlantısını denetleyin.").arg(server); break;
    case CURLE_OPERATION_TIMEDOUT: why = QStringLiteral("%1 sunucusu %2 saniye içinde yanıt vermedi.").arg(server).arg(kTimeoutSeconds); break;
    case CURLE_LOGIN_DENIED: why = QStringLiteral("sunucu kullanıcı adını ya da şifreyi kabul etmedi."); break;
    case CURLE_USE_SSL_FAILED:
        why = QStringLiteral("sunucu şifreli bağlantı (STARTTLS) sunmuyor; kimlik doğrulaması gerektiren bir hesabın şifresi şifresiz bağlantıda gönderilmez.");
        break;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        why = QStringLiteral("sunucuyla güvenli bağlantı kurulamadı (sertifika doğrulanamadı).");
        break;
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_GOT_NOTHING: why = QStringLiteral("sunucuyla bağlantı koptu."); break;
    default:
        // For codes not named above, a server response of 400 or more is reported by its number;
        // otherwise curl's own text for the code is used.
        if (response >= 400)
            why = QStringLiteral("sunucu isteği reddetti (yanıt %1).").arg(response);
        else
            why = QStringLiteral("%1.").arg(QString::fromUtf8(curl_easy_strerror(code)));
    }
    // curl's error buffer is appended for every code except these two; an empty buffer adds
    // nothing.
    if (code != CURLE_LOGIN_DENIED && code != CURLE_USE_SSL_FAILED && detail && *detail)
        why += QStringLiteral(" (%1)").arg(QString::fromUtf8(detail).trimmed());
    return QStringLiteral("E-posta gönderilemedi: %1").arg(why);
}

// The message bytes and the read position. readUpload advances 'at' until it reaches data.size().
struct Upload
{
    QByteArray data;
    qsizetype at = 0;
};

size_t readUpload(char* buffer, size_t size, size_t count, void* user)
{
    auto* up = static_cast<Upload*>(user);
    // Copies no more than curl's buffer holds and what is left. Returning 0 once everything is
    // read ends the upload.
    const size_t n = std::min(size * count, size_t(up->data.size() - up->at));
    std::memcpy(buffer, up->data.constData() + up->at, n);
    up->at += qsizetype(n);
    return n;
}

int progressCallback(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    const auto* keepGoing = static_cast<const std::function<bool()>*>(user);
    // A nonzero return makes curl stop with CURLE_ABORTED_BY_CALLBACK. An empty function never
    // cancels.
    return (*keepGoing && !(*keepGoing)()) ? 1 : 0;
}

} // namespace

// Headers, then a base64 text part, then an optional base64 attachment part, each opened by the
// boundary. The boundary sendMail passes starts with "=_", a pair base64 text cannot contain,
// because '_' is not in its alphabet.
QByteArray mimeMessage(const MailAccount& account, const MailMessage& m, const QByteArray& boundary)
{
    QByteArray out;
    out += "From: " + sender(account) + "\r\n";
    out += "To: <" + m.to.trimmed().toUtf8() + ">\r\n";
    out += "Subject: " + headerText(m.subject) + "\r\n";
    // The C locale gives English day and month names whatever the user's locale is.
    out += "Date: " + QLocale::c().toString(QDateTime::currentDateTime(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss t")).toLatin1() + "\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n\r\n";
    out += "--" + boundary + "\r\nContent-Type: text/plain; charset=UTF-8\r\nContent-Transfer-Encoding: base64\r\n\r\n";
    out += base64Lines(m.body.toUtf8());
    // The attachment part is written when either data or a name is present. A missing type falls
    // back to application/octet-stream.
    if (!m.attachment.isEmpty() || !m.attachmentName.isEmpty()) {
        const QByteArray name = headerText(m.attachmentName);
        out += "--" + boundary + "\r\nContent-Type: " + (m.attachmentType.isEmpty() ? QByteArray("application/octet-stream") : m.attachmentType)
            + "; name=\"" + name + "\"\r\nContent-Transfer-Encoding: base64\r\nContent-Disposition: attachment; filename=\"" + name
            + "\"\r\n\r\n";
        out += base64Lines(m.attachment);
    }
    // The closing boundary, marked by its trailing "--".
    out += "--" + boundary + "--\r\n";
    return out;
}

QString mailProblem(const MailAccount& account, const MailMessage& message)
{
    // Checks run in this order, and the first one that fails is the only problem returned.
    if (account.host.trimmed().isEmpty())
        return QStringLiteral("Ayarların \"Mail Hesabı\" sayfasında giden posta sunucusu (SMTP) yazılı değil.");
    if (!plainAddress(account.fromAddress))
        return QStringLiteral("Ayarların \"Mail Hesabı\" sayfasındaki mail adresi geçerli değil.");
    // A user name is needed only when the account authenticates.
    if (account.authenticate && account.user.trimmed().isEmpty())
        return QStringLiteral("Sunucu kimlik doğrulaması istiyor: ayarlarda kullanıcı maili yazılı değil.");
    if (!plainAddress(message.to))
        return QStringLiteral("Alıcının e-posta adresi geçerli değil: \"%1\".").arg(message.to.trimmed());
    return {};
}

bool sendMail(const MailAccount& account, const MailMessage& message, const std::function<bool()>& keepGoing)
{
    // All checks are done before any network work starts.
    if (const QString problem = mailProblem(account, message); !problem.isEmpty())
        throw ReportError(QStringLiteral("E-posta gönderilemedi: %1").arg(problem));
    // The handle is cleaned up on every exit, including the throws below.
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> curl(curl_easy_init(), &curl_easy_cleanup);
    if (!curl)
        throw ReportError(QStringLiteral("E-posta gönderilemedi: posta istemcisi başlatılamadı."));
    CURL* c = curl.get();
    const QByteArray url = QStringLiteral("smtp://%1:%2").arg(account.host.trimmed()).arg(account.port).toUtf8();
    const QByteArray from = "<" + account.fromAddress.trimmed().toUtf8() + ">";
    const QByteArray to = "<" + message.to.trimmed().toUtf8() + ">";
    const QByteArray user = account.user.trimmed().toUtf8();
    const QByteArray password = account.password.toUtf8();
    // A random UUID makes a new boundary for each send.
    Upload upload{mimeMessage(account, message, "=_kasa_" + QUuid::createUuid().toByteArray(QUuid::Id128)), 0};
    // The recipient list holds only the one address of the message.
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> recipients(curl_slist_append(nullptr, to.constData()),
                                                                             &curl_slist_free_all);
    // Zeroed so that an error with no detail reads as an empty string.
    char detail[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients.get());
    // Encrypted whenever offered; a password is never sent without it.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(account.authenticate ? CURLUSESSL_ALL : CURLUSESSL_TRY));
    if (account.authenticate) {
        curl_easy_setopt(c, CURLOPT_USERNAME, user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, password.constData());
    }
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, readUpload);
    curl_easy_setopt(c, CURLOPT_READDATA, &upload);
    // The message size is given up front, since the whole message is already in memory.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(upload.data.size()));
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, kTimeoutSeconds);
    // No progress for this long ends the send (a whole large attachment may take longer).
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, kTimeoutSeconds);
    // Keeps curl from using signals for its timeouts.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    // Progress reporting must be on, or the transfer callback below is never called.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, progressCallback);
    // The address of the caller's function; it stays valid because curl_easy_perform returns
    // before sendMail does.
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, &keepGoing);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, detail);
    const CURLcode result = curl_easy_perform(c);
    // A cancel returns false instead of throwing.
    if (result == CURLE_ABORTED_BY_CALLBACK)
        return false;
    if (result != CURLE_OK) {
        long response = 0;
        // The last SMTP reply code, left at 0 when none came, is passed to failureText.
        curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &response);
        throw ReportError(failureText(result, response, detail, account));
    }
    return true;
}

} // namespace report
