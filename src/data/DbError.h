#pragma once

#include <QString>
#include <stdexcept>

// An error of the database layer: a Turkish text for the person, with the engine's own words.
class DbError : public std::runtime_error
{
public:
    enum class Kind {
        General, NotADatabase, Corrupt, Constraint, Syntax,
        // A shared book on a server: the server does not answer, it refuses the user or
        // password, or it has no database of that name.
        ServerUnreachable, LoginFailed, NoDatabase,
        // A statement the person wrote: it asks for what such a statement may not do, the
        // person stopped it, or it ran past its time or its memory.
        Refused, Cancelled, TimedOut
    };

    explicit DbError(const QString& text, Kind kind = Kind::General)
        : std::runtime_error(text.toStdString()), m_text(text), m_kind(kind) {}

    QString text() const { return m_text; }
    Kind kind() const { return m_kind; }

private:
    QString m_text;
    Kind m_kind;
};
