#pragma once

#include <QString>
#include <functional>

class AppSettings;
class QWidget;
class TfDownLoad;

// The offer of the companion accounts program: asked and answered Yes, its installer is
// downloaded through the download window into the program folder, checked, and opened.
// The download goes into "vemlosetup.exe.part" (a later try resumes it) and takes the
// installer's name only when it is whole: every announced byte arrived and, when the
// setting IndirmeSHA256 is given, its SHA-256 matches. Anything else opens nothing and
// says why in one message.
class CompanionOffer
{
public:
    // Opens a file with the desktop's open operation in a working folder; false on failure.
    using FileOpener = std::function<bool(const QString& fileName, const QString& workingFolder)>;

    static QString question() { return QStringLiteral("Cari Hesap Kurulum Başlasın mı?"); }
    static QString downloadTitle() { return QStringLiteral("Cari Hesap Programı İndir"); }
    static QString installerName() { return QStringLiteral("vemlosetup.exe"); }
    static QString partialName() { return installerName() + QStringLiteral(".part"); }

    // programFolder ends with a separator.
    CompanionOffer(QWidget* parent, TfDownLoad& window, const AppSettings& settings, const QString& programFolder,
                   FileOpener open);

    // Asks, downloads, checks and opens; true when the installer was opened.
    bool run();

private:
    QWidget* m_parent;
    TfDownLoad& m_window;
    const AppSettings& m_settings;
    QString m_programFolder;
    FileOpener m_open;
};
