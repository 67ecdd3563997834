/*
 * Stores SettingsValues as an INI file through one key list, visitValues, which both a Reader and
 * a Writer walk. Each field's C++ type picks the visitor overload: plain text, true/false text,
 * integers with a range, #RRGGBB colours, newline-joined lists, and code definitions kept as two
 * keys. Reading lays the file's values over the defaults one by one, then resets any display
 * format that the format check refuses. Writing builds a fresh file beside the target and renames
 * it over the old one only after QSettings reports no error.
 */
#include "settings/SettingsFile.h"

#include "data/PrivateFiles.h"
#include "settings/FormatCheck.h"

#include <QColor>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include <filesystem>

namespace {

// Walks every stored value with its key, so reading and writing share one list.
template <typename Visitor>
void visitValues(Visitor& v, SettingsValues& s)
{
    v("Formatlar/Tutar", s.amountFormat);
    v("Formatlar/Tarih", s.dateFormat);
    v("Formatlar/TarihMaske", s.dateEditMask);

    // The two trailing numbers are the inclusive range the reader accepts; the writer ignores
    // them. For example, a stored startup choice of 3 is skipped and the default -1 stays.
    v("Genel/CalistirmaSecenek", s.startupChoice, -1, 2);
    v("Genel/UyariMesajDuzey", s.warningLevel, 0, 3);
    v("Genel/HizliMenuGoster", s.showQuickMenu);
    v("Genel/HatirlatmaKullan", s.useReminders);
    v("Genel/OlaylarGoster", s.showEvents);
    v("Genel/BalsernoCOMGoster", s.showWebLink);
    v("Genel/GuncellemeKontrol", s.checkForUpdates);
    v("Genel/OlayAktif", s.eventsActive);
    v("Genel/YedekleOtomatik", s.backUpAutomatically);

    v("Gorunum/BaslikResmiAktif", s.titlePictureActive);
    v("Gorunum/ResimUygunBoyut", s.titlePictureFit);
    v("Gorunum/BaslikResmi", s.titlePicturePath);
    v("Gorunum/ArkaPlanResmiAktif", s.backgroundPictureActive);
    v("Gorunum/ArkaPlanResmiUygunBoyut", s.backgroundPictureFit);
    v("Gorunum/ArkaPlanResimYolu", s.backgroundPicturePath);

    // Each gradient is two keys, one for each end colour.
    v("Renkler/GradMaviBaslangic", s.blueGradient.from);
    v("Renkler/GradMaviBitis", s.blueGradient.to);
    v("Renkler/ButonBaslangic", s.buttonGradient.from);
    v("Renkler/ButonBitis", s.buttonGradient.to);
    v("Renkler/GradAltinBaslangic", s.goldGradient.from);
    v("Renkler/GradAltinBitis", s.goldGradient.to);
    v("Renkler/Panel", s.panelColour);
    v("Renkler/PanelArama", s.searchPanelColour);
    // formColour is optional. When it is empty the writer removes the key, and a missing key reads
    // back as empty.
    v("Renkler/FormRengi", s.formColour);

    v("SabitTanimlar/KDVOran", s.vatRate);
    v("SabitTanimlar/SayiFormatMiktar", s.quantityFormat);
    v("SabitTanimlar/TLBirim", s.liraUnit);
    v("SabitTanimlar/KurusBirim", s.kurusUnit);
    v("SabitTanimlar/YuzdeFormat", s.percentFormat);
    v("SabitTanimlar/StokBirimleri", s.stockUnits);

    // A code definition becomes two keys: the key plus "OnEk" for the prefix and the key plus
    // "Deger" for the number, e.g. "Kodlar/CariKodOnEk" and "Kodlar/CariKodDeger".
    v("Kodlar/CariKod", s.accountCode);
    v("Kodlar/FaturaNo", s.invoiceNumber);
    v("Kodlar/FaturaBelgeNo", s.invoiceDocumentNumber);
    v("Kodlar/SiparisNo", s.orderNumber);

    v("Uyarilar/VadeliHareketUyar", s.warnDueMovements);
    v("Uyarilar/VadeliHareketUyariGun", s.dueWarningDays);
    v("Uyarilar/BugunAitNotlar", s.todaysNotes);
    v("Uyarilar/SesliUyari", s.soundWarning);

    v("Guvenlik/PSCari", s.protectAccounts);
    v("Guvenlik/PSStok", s.protectStock);
    v("Guvenlik/PSFatura", s.protectInvoices);
    v("Guvenlik/PSCekSenet", s.protectCheques);
    v("Guvenlik/EkranKoruyucu", s.screenSaver);
    v("Guvenlik/EkranKorumaSure", s.screenSaverMinutes);

    v("Mail/Kimden", s.mailFromName);
    v("Mail/Sirket", s.mailCompany);
    v("Mail/KimdenMail", s.mailFromAddress);
    v("Mail/KullaniciMail", s.mailUser);
    v("Mail/KullaniciSifre", s.mailPassword);
    v("Mail/Host", s.mailHost);
    // A mail port outside 1..65535 in the file leaves the default 25.
    v("Mail/Port", s.mailPort, 1, 65535);
    v("Mail/SunucuDogrula", s.mailAuthenticate);
}

QString colourText(RgbValue rgb)
{
    // name() gives "#rrggbb", which is then uppercased, so 0xCAE4FF is written as "#CAE4FF".
    return QColor::fromRgb(QRgb(rgb)).name().toUpper();
}

// Reads each value over its default; anything that is not of the value's kind is skipped.
class Reader
{
public:
    // Every lookup goes through this QSettings; it is a const member, so only reads are made.
    explicit Reader(const QString& path) : m_file(path, QSettings::IniFormat) {}

    void operator()(const char* key, QString& value)
    {
        if (const auto text = readText(key))
            value = *text;
    }
    void operator()(const char* key, bool& value)
    {
        // Only the exact texts "true" and "false" count; "1", "yes" or "True" leave the default.
        const auto text = readText(key);
        if (text && (*text == QLatin1String("true") || *text == QLatin1String("false")))
            value = *text == QLatin1String("true");
    }
    void operator()(const char* key, int& value, int min, int max)
    {
        // A number outside min..max is treated like a missing one, so the default stays.
        if (const auto number = readInt(key); number && *number >= min && *number <= max)
            value = *number;
    }
    void operator()(const char* key, RgbValue& value)
    {
        if (const auto colour = readColour(key))
            value = *colour;
    }
    void operator()(const char* key, std::optional<RgbValue>& value)
    {
        if (const auto colour = readColour(key))
            value = *colour;
    }
    void operator()(const char* key, QStringList& value)
    {
        // The text is split on newlines, which undoes the writer's join. Blank lines are dropped,
        // so an empty stored text gives an empty list.
        if (const auto text = readText(key))
            value = text->split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }
    void operator()(const char* key, CodeDefinition& value)
    {
        const QString group = QString::fromLatin1(key);
        // The prefix and the number are read independently: a missing or bad number keeps the
        // default value while a stored prefix is still taken.
        if (const auto prefix = readText(group + QStringLiteral("OnEk")))
            value.prefix = *prefix;
        // Zero is accepted; negative numbers are not.
        if (const auto number = readInt(group + QStringLiteral("Deger")); number && *number >= 0)
            value.value = *number;
    }

private:
    std::optional<QString> readText(const QString& key) const
    {
        // A missing key gives an invalid QVariant. It matches neither type below and so yields
        // nullopt.
        const QVariant stored = m_file.value(key);
        // A value typed by hand with commas and no quotes arrives as a list.
        if (stored.typeId() == QMetaType::QStringList)
            return stored.toStringList().join(QLatin1Char(','));
        if (stored.typeId() == QMetaType::QString)
            return stored.toString();
        return std::nullopt;
    }
    std::optional<QString> readText(const char* key) const { return readText(QString::fromLatin1(key)); }
    std::optional<int> readInt(const QString& key) const
    {
        bool ok = false;
        // A missing key becomes an empty text, which toInt rejects.
        const int number = readText(key).value_or(QString()).trimmed().toInt(&ok);
        return ok ? std::optional<int>(number) : std::nullopt;
    }
    std::optional<int> readInt(const char* key) const { return readInt(QString::fromLatin1(key)); }
    std::optional<RgbValue> readColour(const char* key) const
    {
        const QString text = readText(key).value_or(QString()).trimmed();
        // Only the seven-character #RRGGBB form is accepted. Forms such as "#RGB" or colour names
        // are refused before QColor sees them.
        if (text.size() != 7 || !text.startsWith(QLatin1Char('#')))
            return std::nullopt;
        const QColor colour(text);
        // Characters that are not hex digits make QColor invalid. The alpha byte is masked off so
        // the value stays 0xRRGGBB.
        return colour.isValid() ? std::optional<RgbValue>(colour.rgb() & 0xFFFFFF) : std::nullopt;
    }

    const QSettings m_file;
};

class Writer
{
public:
    // Only a reference is held, so the QSettings must outlive the writer, as the block in write
    // ensures.
    explicit Writer(QSettings& file) : m_file(file) {}

    void operator()(const char* key, const QString& value) { set(key, value); }
    void operator()(const char* key, bool value) { set(key, value ? QStringLiteral("true") : QStringLiteral("false")); }
    // The range bounds are unused. Numbers are written as decimal text, which readInt parses back.
    void operator()(const char* key, int value, int, int) { set(key, QString::number(value)); }
    void operator()(const char* key, RgbValue value) { set(key, colourText(value)); }
    void operator()(const char* key, const std::optional<RgbValue>& value)
    {
        if (value)
            set(key, colourText(*value));
        else
            m_file.remove(QString::fromLatin1(key));
    }
    // The list is joined with newlines, the inverse of the reader's split.
    void operator()(const char* key, const QStringList& value) { set(key, value.join(QLatin1Char('\n'))); }
    void operator()(const char* key, const CodeDefinition& value)
    {
        const QString group = QString::fromLatin1(key);
        m_file.setValue(group + QStringLiteral("OnEk"), value.prefix);
        m_file.setValue(group + QStringLiteral("Deger"), QString::number(value.value));
    }

private:
    // Every value is written as a QString, so readText finds a QString when the file is read.
    void set(const char* key, const QString& value) { m_file.setValue(QString::fromLatin1(key), value); }
    QSettings& m_file;
};

} // namespace

QString SettingsFile::fileName()
{
    return QStringLiteral("Ayarlar.ini");
}

QString SettingsFile::filePath(const QString& settingsFolder)
{
    return QDir(settingsFolder).filePath(fileName());
}

SettingsValues SettingsFile::read(const QString& path)
{
    SettingsValues values;
    // A missing path, or a folder, gives all defaults without opening QSettings.
    if (!QFileInfo(path).isFile())
        return values;
    Reader reader(path);
    visitValues(reader, values);

    // A format the windows could not use counts as a value of the wrong kind.
    const SettingsValues defaults;
    // The format checks run after the read, so a value taken from the file can still be refused.
    // For example, an amount format that the check rejects goes back to "###,###,##0.00".
    if (!isUsableAmountFormat(values.amountFormat))
        values.amountFormat = defaults.amountFormat;
    if (!isUsableDateFormat(values.dateFormat))
        values.dateFormat = defaults.dateFormat;
    if (!isUsableEditMask(values.dateEditMask))
        values.dateEditMask = defaults.dateEditMask;
    return values;
}

bool SettingsFile::write(const QString& path, const SettingsValues& values)
{
    // Written beside the file and put in its place only when whole, so a failed write leaves
    // the old file as it was.
    makePrivateFolder(QFileInfo(path).absolutePath());
    const QString fresh = path + QStringLiteral(".yeni");
    // A leftover from an earlier failed write is removed first; otherwise QSettings would load its
    // keys and keep any that this write does not replace.
    QFile::remove(fresh);
    createPrivateFile(fresh);
    {
        // The block destroys the QSettings before the rename, so the fresh file is no longer held
        // open when it is moved.
        QSettings file(fresh, QSettings::IniFormat);
        Writer writer(file);
        // visitValues takes a non-const reference, hence the copy; the writer only reads from it.
        SettingsValues copy = values;
        visitValues(writer, copy);
        // sync() flushes the file now, so that status() reflects whether it was actually written.
        file.sync();
        if (file.status() != QSettings::NoError) {
            QFile::remove(fresh);
            return false;
        }
    }
    std::error_code error;
    // The error_code form reports a failure instead of throwing, and rename replaces an existing
    // target.
    std::filesystem::rename(QFileInfo(fresh).filesystemAbsoluteFilePath(),
                            QFileInfo(path).filesystemAbsoluteFilePath(), error);
    // On failure only the fresh file is deleted; the old settings file is left untouched.
    if (error)
        QFile::remove(fresh);
    return !error;
}
