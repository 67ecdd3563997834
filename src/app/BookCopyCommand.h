#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// "kasa --copy-to-server" and "kasa --copy-to-file": the program folder's cash book moved
// between its file (Veri/Kasa.data, keyed with the settings' database password) and the
// server the settings name, without a window. The target's tables are made as the start-up
// makes them when missing; a target holding movements is refused.
class BookCopyCommand
{
public:
    enum class Direction { ToServer, ToFile };

    // The copy the command line asks for, if any.
    static std::optional<Direction> requested(const QStringList& arguments);

    // programFolder ends with a separator. Every line meant for the person (progress and the
    // outcome) goes to say; by default to stderr.
    explicit BookCopyCommand(const QString& programFolder, std::function<void(const QString&)> say = {});

    // The process's exit code: 0 when the book was copied and checked, 1 otherwise.
    int run(Direction direction);

private:
    void copy(Direction direction);
    void repairFile(const QString& password);

    QString m_programFolder;
    std::function<void(const QString&)> m_say;
};
