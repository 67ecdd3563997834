#include "app/Backups.h"
#include "app/BookCopyCommand.h"
#include "app/Program.h"
#include "app/ProgramFolder.h"
#include "app/TfrmAnaFormKasa.h"

#include <QApplication>
#include <QScreen>

namespace {

void nameApplication()
{
    QCoreApplication::setApplicationName(QStringLiteral("Tunev Kasa"));
    QCoreApplication::setOrganizationName(QStringLiteral("Balserno"));
}

QString programFolder()
{
    return programFolderFor(QCoreApplication::arguments(), QCoreApplication::applicationDirPath(),
                            qEnvironmentVariable("KASA_PROGRAM_FOLDER"));
}

} // namespace

int main(int argc, char** argv)
{
    // Moving the book between its file and the server needs no window, nor a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    if (const auto direction = BookCopyCommand::requested(arguments)) {
        QCoreApplication app(argc, argv);
        nameApplication();
        return BookCopyCommand(programFolder()).run(*direction);
    }

    QApplication app(argc, argv);
    nameApplication();

    Program program(programFolder());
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
