#pragma once

#include "data/Engine.h"

#include <QHash>

// The embedded encrypted file (SQLCipher). Text comparison, LIKE and text ordering on the
// connection follow Turkish rules without regard to case; the stored file uses only what a
// standard SQLCipher client knows (NOCASE collation), so other clients can still read it.
class SqliteEngine : public DatabaseEngine
{
public:
    // Opens the file with its key; a wrong key or a file that is not a database throws DbError
    // naming the file (nativePath) and the file is not written.
    SqliteEngine(const QString& path, const QString& nativePath, const QString& password, bool create);
    ~SqliteEngine() override;

    std::unique_ptr<EngineCursor> prepare(const QString& sql) override;
    QString translate(const QString& statement) const override;
    int changes() const override;
    qint64 lastInsertId() const override;
    QString beginStatement() const override { return QStringLiteral("BEGIN IMMEDIATE"); }
    QString caselessCollation() const override { return QStringLiteral("NOCASE"); }
    bool inTransaction() const override;
    bool tableExists(const QString& table) override;
    QStringList columnNames(const QString& table) override;
    std::optional<QString> primaryKeyOf(const QString& table) override;
    bool indexExists(const QString& index) override;
    void schemaChanged() override { m_primaryKeys.clear(); }
    void setProgressHandler(std::function<void()> handler) override;
    sqlite3* sqliteHandle() const override { return m_db; }
    void beginPersonRun(std::function<bool()> keepGoing, int timeoutMs) override;
    void endPersonRun() override;

    // Throws the engine's error for a failed call; a person's statement that was refused or
    // stopped says why in the person's words.
    [[noreturn]] void fail(const QString& lead, int code) const;

    // Encrypts the whole file under a new key, in one transaction.
    void rekey(const QString& newPassword);

private:
    struct PersonRun;
    void registerOwnFunctions();
    void installProgressHandler();
    // A table or an index of that name, whatever its case.
    bool catalogueHas(const QString& type, const QString& name);
    sqlite3* m_db = nullptr;
    QHash<QString, QString> m_primaryKeys;   // tables found, by lower-case name
    std::function<void()> m_progress;
    std::unique_ptr<PersonRun> m_personRun;
};
