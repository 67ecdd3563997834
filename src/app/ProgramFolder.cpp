/*
 * Chooses the program folder from three places in turn: the command-line option, then the
 * environment value, then the executable's folder. Each result is made absolute and ends with '/'.
 */
#include "app/ProgramFolder.h"

#include <QCommandLineParser>
#include <QDir>

QString withTrailingSeparator(const QString& folder)
{
    // A relative folder is resolved against the current directory and cleanPath removes "." and
    // ".." parts, so "data/../Kasa" becomes "<current>/Kasa/".
    QString path = QDir::cleanPath(QDir(folder).absolutePath());
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    return path;
}

QString programFolderFor(const QStringList& arguments, const QString& executableFolder,
                         const QString& environmentValue)
{
    QCommandLineParser parser;
    const QCommandLineOption folderOption(QStringLiteral("program-folder"),
                                          QStringLiteral("Program klasörü"), QStringLiteral("DIR"));
    parser.addOption(folderOption);
    // Options of the toolkit or of others are no concern here.
    parser.parse(arguments);
    // An option given with an empty value falls through to the environment value.
    if (parser.isSet(folderOption) && !parser.value(folderOption).isEmpty())
        return withTrailingSeparator(parser.value(folderOption));
    if (!environmentValue.isEmpty())
        return withTrailingSeparator(environmentValue);
    return withTrailingSeparator(executableFolder);
}
