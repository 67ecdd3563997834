#include "app/Program.h"
#include "app/ProgramFolder.h"
#include "app/TfrmAnaFormKasa.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tunev Kasa"));
    QApplication::setOrganizationName(QStringLiteral("Balserno"));

    const QString folder = programFolderFor(QApplication::arguments(), QApplication::applicationDirPath(),
                                            qEnvironmentVariable("KASA_PROGRAM_FOLDER"));
    Program program(folder);
    program.createWindows();
    program.anaForm()->showMaximized();
    return app.exec();
}
