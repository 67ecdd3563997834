// Writes the repair definition file frmayar.data from its readable text form.
//
//   mkfrmayar <definition.def> <frmayar.data> [--key PASSWORD] [--set NAME=VALUE]...
//
// --key is the password the file is encrypted with, the repair password default of the
// settings when not given; --set NAME=VALUE replaces @NAME@ in the definition's values
// (@KASA_SIFRE@ is the settings' database password default when not given). The output is
// written beside and then moved into place, so a failed run leaves no half-made file.

#include "data/Connection.h"
#include "data/DbError.h"
#include "maintenance/RepairDefinition.h"
#include "settings/AppSettings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = app.arguments().mid(1);
    QString key = AppSettings::defaultValue(AppSettings::RepairPasswordKey);
    QList<QPair<QString, QString>> substitutions;
    QStringList files;
    for (int i = 0; i < args.size(); ++i) {
        if (args[i] == QLatin1String("--key") && i + 1 < args.size()) {
            key = args[++i];
        } else if (args[i] == QLatin1String("--set") && i + 1 < args.size()) {
            const QString pair = args[++i];
            const int eq = pair.indexOf(QLatin1Char('='));
            if (eq <= 0) {
                std::fprintf(stderr, "mkfrmayar: --set NAME=VALUE bekleniyor\n");
                return 2;
            }
            substitutions.append({pair.left(eq), pair.mid(eq + 1)});
        } else {
            files << args[i];
        }
    }
    substitutions.append({QStringLiteral("KASA_SIFRE"), AppSettings::defaultValue(AppSettings::DatabasePasswordKey)});
    if (files.size() != 2) {
        std::fprintf(stderr, "kullanım: mkfrmayar <tanım.def> <frmayar.data> [--key ŞİFRE] [--set AD=DEĞER]...\n");
        return 2;
    }

    QFile in(files[0]);
    if (!in.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "mkfrmayar: %s okunamadı\n", qPrintable(files[0]));
        return 1;
    }
    const QString text = QString::fromUtf8(in.readAll());
    const QString out = QFileInfo(files[1]).absoluteFilePath();
    const QString work = out + QStringLiteral(".yeni");
    try {
        const auto definition = RepairDefinition::parse(text, substitutions);
        for (const auto& d : definition)
            if (d.password.contains(QLatin1Char('@')))
                throw std::runtime_error("a password placeholder was not given with --set");
        QFile::remove(work);
        {
            Connection db;
            db.open(work, key, Connection::OpenMode::CreateIfMissing);
            RepairDefinition::write(db, definition);
        }
        QFile::remove(out);
        if (!QFile::rename(work, out))
            throw std::runtime_error("the output could not be moved into place");
    } catch (const DbError& e) {
        QFile::remove(work);
        std::fprintf(stderr, "mkfrmayar: %s\n", qPrintable(e.text()));
        return 1;
    } catch (const std::exception& e) {
        QFile::remove(work);
        std::fprintf(stderr, "mkfrmayar: %s: %s\n", qPrintable(files[0]), e.what());
        return 1;
    }
    return 0;
}
