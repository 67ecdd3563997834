/*
 * After the person confirms, downloads the installer through the download window into a partial
 * file in the program folder. It then checks the announced size and, when a SHA-256 digest is set,
 * the file's digest, renames the file to the installer name and opens it with the given opener.
 * Each failure shows one warning and returns false. The partial file is kept on cancel and on
 * ordinary download failures so a retry resumes, and is removed after a 416 answer or a digest
 * mismatch.
 */
#include "maintenance/CompanionOffer.h"

#include "maintenance/TfDownLoad.h"
#include "settings/AppSettings.h"
#include "ui/DialogService.h"

#include <QCryptographicHash>
#include <QFile>

namespace {

// Appended to the failure messages up to the rename, saying the installer was not started.
const QString kNotStarted = QStringLiteral("\nKurulum başlatılmadı.");

// Returns empty when the file cannot be opened or read. Empty never equals a non-empty expected
// digest, so such a file counts as a mismatch. toHex gives lowercase digits.
QByteArray sha256Hex(const QString& fileName)
{
    QFile file(fileName);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
        return {};
    return hash.result().toHex();
}

} // namespace

CompanionOffer::CompanionOffer(QWidget* parent, TfDownLoad& window, const AppSettings& settings,
                               const QString& programFolder, FileOpener open)
    : m_parent(parent), m_window(window), m_settings(settings), m_programFolder(programFolder),
      m_open(std::move(open))
{
}

bool CompanionOffer::run()
{
    if (!dialogs().question(m_parent, question(), QStringLiteral("DİKKAT"), DialogService::Icon::Warning))
        return false;

    // Plain concatenation: m_programFolder must end with a separator for these paths to fall
    // inside it.
    const QString partial = m_programFolder + partialName();
    const QString installer = m_programFolder + installerName();
    // Shows the warning and returns false, so each failure is a single return statement.
    const auto refuse = [this](const QString& why) {
        dialogs().message(m_parent, why, QStringLiteral("Uyarı"), DialogService::Icon::Warning);
        return false;
    };

    const DownloadOutcome outcome = m_window.myDownFile(m_settings.downloadUrl().trimmed(), partial, downloadTitle());
    switch (outcome.status) {
    case DownloadOutcome::Status::Completed:
        break;
    case DownloadOutcome::Status::Cancelled:
        return refuse(QStringLiteral("İndirme iptal edildi.") + kNotStarted);
    // Every status other than Completed and Cancelled comes here.
    default: {
        // A part the server cannot go on from (longer than its file) would fail every time.
        const bool restart = outcome.httpStatus == 416 && QFile::remove(partial);
        return refuse(QStringLiteral("Kurulum dosyası indirilemedi: ") + outcome.error
                      + (restart ? QStringLiteral("\nYarım dosya silindi; yeniden denendiğinde indirme baştan başlar.")
                                 : QStringLiteral("\nYeniden denendiğinde indirme kaldığı yerden sürer."))
                      + kNotStarted);
    }
    }
    // A negative announced size means the server gave none. The partial file stays in place here.
    if (outcome.announcedSize < 0 || outcome.fileSize != outcome.announcedSize)
        return refuse(QStringLiteral("Sunucu dosyanın boyutunu bildirmedi; dosyanın tam indiği doğrulanamadı.")
                      + kNotStarted);

    // An empty setting skips the digest check. Trimming and lower-casing make "AB12 " compare
    // equal to the lowercase hex "ab12".
    const QByteArray expected = m_settings.value(AppSettings::DownloadSha256Key).trimmed().toLower().toLatin1();
    if (!expected.isEmpty() && sha256Hex(partial) != expected) {
        // A whole file with the wrong content cannot be mended by resuming it.
        QFile::remove(partial);
        return refuse(QStringLiteral("İndirilen dosya doğrulanamadı: SHA-256 özeti beklenenle uyuşmuyor. "
                                     "Dosya silindi.") + kNotStarted);
    }

    // An existing installer is removed first because QFile::rename does not overwrite its target.
    QFile::remove(installer);
    QFile part(partial);
    if (!part.rename(installer))
        return refuse(QStringLiteral("Kurulum dosyası yerine konamadı: ") + part.errorString() + kNotStarted);
    // If the opener fails, the installer file is left in the program folder.
    if (!m_open(installer, m_programFolder))
        return refuse(QStringLiteral("Kurulum programı açılamadı: ") + installer);
    return true;
}
