#pragma once

#include <QString>
#include <stdexcept>

// An error of the database layer: a Turkish text for the person, with the engine's own words,
// and the technical words (the engine's message, the statement) for a details area.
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
        Refused, Cancelled, TimedOut,
        // The link to the server broke: the statement was not applied (the transaction it was
        // part of is gone with it), or it broke while a change was being committed, so whether
        // the change took is known only by looking.
        LinkLost, OutcomeUnknown
    };

    explicit DbError(const QString& text, Kind kind = Kind::General, const QString& details = QString())
        : std::runtime_error(text.toStdString()), m_text(text), m_kind(kind), m_details(details) {}

    QString text() const { return m_text; }
    Kind kind() const { return m_kind; }
    QString details() const { return m_details; }

private:
    QString m_text;
    Kind m_kind;
    QString m_details;
};
