#include "app/Backups.h"
#include "app/Program.h"
#include "app/ProgramFolder.h"
#include "app/TfrmAnaFormKasa.h"

#include <QApplication>
#include <QScreen>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tunev Kasa"));
    QApplication::setOrganizationName(QStringLiteral("Balserno"));

    const QString folder = programFolderFor(QApplication::arguments(), QApplication::applicationDirPath(),
                                            qEnvironmentVariable("KASA_PROGRAM_FOLDER"));
    Program program(folder);
    program.createWindows();
    // Filling the screen first keeps the window large where no window manager maximises it.
    TfrmAnaFormKasa* mainWindow = program.anaForm();
    mainWindow->setGeometry(mainWindow->screen()->availableGeometry());
    mainWindow->showMaximized();
    const int exitCode = app.exec();
    if (exitCode == 0)
        Backups::atEnd(program);
    return exitCode;
}
