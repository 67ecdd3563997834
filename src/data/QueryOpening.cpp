// The data set: its statement, and opening it (a listing by key in pages, anything else whole).
#include "data/Query.h"
#include "data/FieldKey.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/SqlText.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <climits>
#include <optional>

namespace {

// Field type from a column's declared type, by the same rules the engine uses for affinity.
FieldType typeFromDeclaration(const QString& declared, bool primaryKey, int* size)
{
    const QString t = declared.toUpper();
    *size = 0;
    if (const int open = t.indexOf(QLatin1Char('(')); open >= 0)
        *size = t.mid(open + 1, t.indexOf(QLatin1Char(')'), open) - open - 1).trimmed().toInt();
    if (t.isEmpty())
        return FieldType::Unknown;
    if (t.contains(QLatin1String("BIT")) || t.contains(QLatin1String("BOOL")) || t.contains(QLatin1String("YESNO")))
        return FieldType::Boolean;
    if (t.contains(QLatin1String("DATE")) || t.contains(QLatin1String("TIME")))
        return FieldType::DateTime;
    if (t.contains(QLatin1String("INT")))
        return primaryKey ? FieldType::AutoNumber : FieldType::Integer;
    if (t.contains(QLatin1String("MEMO")))
        return FieldType::Memo;
    if (t.contains(QLatin1String("CHAR")) || t.contains(QLatin1String("TEXT")) || t.contains(QLatin1String("CLOB")))
        return FieldType::Text;
    return FieldType::Float; // REAL, FLOAT, DOUBLE, NUMERIC, CURRENCY ...
}

// Keeps the statements run while it lives from changing anything; rolled back at the end.
class ReadOnlyRun
{
public:
    ReadOnlyRun(Connection& db, bool active) : m_db(db), m_active(active)
    {
        if (m_active)
            m_db.execute(QStringLiteral("BEGIN READ ONLY"));
    }
    ~ReadOnlyRun()
    {
        if (m_active) {
            try {
                m_db.rollback();
            } catch (...) {
            }
        }
    }
    ReadOnlyRun(const ReadOnlyRun&) = delete;
    ReadOnlyRun& operator=(const ReadOnlyRun&) = delete;

private:
    Connection& m_db;
    bool m_active;
};

// Only a plain listing of one table: its rows are the table's rows, found again by key.
bool isPlainListing(const QString& jet)
{
    static const QRegularExpression plain(QStringLiteral("^\\s*select\\s+\\*\\s+from\\s+\\S+\\s*($|where\\b|order\\b)"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression other(QStringLiteral("\\b(join|group|union|having|limit|intersect|except)\\b"),
                                          QRegularExpression::CaseInsensitiveOption);
    return plain.match(jet).hasMatch() && !other.match(jet).hasMatch();
}

bool hasOrder(const QString& jet)
{
    static const QRegularExpression ordered(QStringLiteral("\\border\\s+by\\b"), QRegularExpression::CaseInsensitiveOption);
    return ordered.match(jet).hasMatch();
}

// Reads a page of a listing's rows by key: the listed columns, then the key.
DataSetRows::PageReader pageReader(Connection* db, const QString& table, const QString& keyField,
                                   const QStringList& columns)
{
    QStringList names;
    for (const QString& c : columns)
        names << quotedName(c);
    const QString head = QStringLiteral("SELECT %1,%2 FROM %3 WHERE %2 IN (")
                             .arg(names.join(QLatin1Char(',')), quotedName(keyField), quotedName(table));
    const int n = int(columns.size());
    return [db, head, n](const std::vector<qint64>& keys, RowStore& into, std::vector<qint64>& read) {
        QStringList marks;
        for (size_t i = 0; i < keys.size(); ++i)
            marks << QStringLiteral("?%1").arg(i + 1);
        Statement st(*db, head + marks.join(QLatin1Char(',')) + QLatin1Char(')'));
        for (size_t i = 0; i < keys.size(); ++i)
            st.bind(int(i) + 1, keys[i]);
        QList<int> listed;
        for (int c = 0; c < n; ++c)
            listed << c;
        while (st.step()) {
            into.appendRow(st, listed);
            read.push_back(st.intValue(n));
        }
    };
}

} // namespace

// ---------------------------------------------------------------- statement

void Query::clearSql()
{
    m_sql.clear();
}

void Query::addSql(const QString& line)
{
    m_sql.append(line);
}

void Query::setSql(const QStringList& lines)
{
    m_sql = lines;
}

void Query::setParam(const QString& name, const QVariant& value)
{
    m_params.insert(name, value);
}

void Query::setFields(const QList<Field>& fields)
{
    m_declared = fields;
}

void Query::setFields(const QStringList& names)
{
    QList<Field> fields;
    for (const QString& n : names) {
        Field f;
        f.name = n;
        fields.append(f);
    }
    m_declared = fields;
}

Query::FieldSettings& Query::settingsFor(const QString& field)
{
    return m_settings[fieldKey(field)];
}

void Query::applySettings(Field& field) const
{
    const auto it = m_settings.constFind(fieldKey(field.name));
    if (it == m_settings.constEnd())
        return;
    if (!it->displayFormat.isNull())
        field.displayFormat = it->displayFormat;
    if (!it->editMask.isNull())
        field.editMask = it->editMask;
    if (!it->label.isNull())
        field.label = it->label;
}

void Query::setDisplayFormat(const QString& field, const QString& format)
{
    settingsFor(field).displayFormat = format.isNull() ? QStringLiteral("") : format;
    if (int i = fieldIndex(field); i >= 0) {
        m_fields[i].displayFormat = format;
        Q_EMIT rowsReset();
    }
}

void Query::setEditMask(const QString& field, const QString& mask)
{
    settingsFor(field).editMask = mask.isNull() ? QStringLiteral("") : mask;
    if (int i = fieldIndex(field); i >= 0)
        m_fields[i].editMask = mask;
}

void Query::setLabel(const QString& field, const QString& label)
{
    settingsFor(field).label = label.isNull() ? QStringLiteral("") : label;
    if (int i = fieldIndex(field); i >= 0)
        m_fields[i].label = label;
}

// ---------------------------------------------------------------- opening

void Query::open()
{
    openStatement(Reading::Rows);
}

void Query::openForAppend()
{
    openStatement(Reading::FirstRow);
}

void Query::openWrittenByPerson(const std::function<bool()>& keepGoing)
{
    m_personKeepGoing = &keepGoing;
    try {
        openStatement(Reading::Rows);
    } catch (...) {
        m_personKeepGoing = nullptr;
        throw;
    }
    m_personKeepGoing = nullptr;
}

QString Query::keyStatement(const QString& jet, const QString& sqlite, const QString& keyField) const
{
    static const QRegularExpression selectAll(QStringLiteral("^\\s*select\\s+\\*"), QRegularExpression::CaseInsensitiveOption);
    // Without an order the engine may walk another index for the keys than for the rows; such a
    // listing keeps the order it has always had by loading whole.
    if (keyField.isEmpty() || !isPlainListing(jet) || !hasOrder(jet) || !selectAll.match(sqlite).hasMatch())
        return QString();
    QString keys = sqlite;
    return keys.replace(selectAll, QStringLiteral("SELECT ") + quotedName(keyField));
}

void Query::openStatement(Reading reading)
{
    if (!m_db || !m_db->isOpen())
        throw DbError(QStringLiteral("%1: veri tabanı bağlantısı açık değil.").arg(name()));
    const QString jet = sqlText();
    // Base table and its auto number, for posting.
    QString table = Dialect::baseTable(jet);
    QString keyField;
    if (const auto key = table.isEmpty() ? std::nullopt : m_db->primaryKeyOf(table))
        keyField = *key;
    else
        table.clear();
    QString sqlite = m_db->translate(jet);
    // The file lists a table without an order by its keys; a server in whatever order its
    // pages hold (an edited row moves to the end). The server is given the file's order.
    if (m_db->engine() == Connection::Engine::Server && !keyField.isEmpty() && isPlainListing(jet)
        && !hasOrder(jet))
        sqlite += QStringLiteral("\nORDER BY ") + quotedName(keyField);
    // A server sends the whole result at once: opened to add a row, only the first is asked for.
    if (m_db->engine() == Connection::Engine::Server && reading == Reading::FirstRow && isPlainListing(jet))
        sqlite += QStringLiteral("\nLIMIT 1");
    // What the person wrote is prepared, stepped and read to its last key under the rules of
    // their statements; nothing of it is left to step after the run.
    const bool byPerson = m_personKeepGoing != nullptr;
    std::optional<Connection::PersonRun> personRun;
    if (byPerson)
        personRun.emplace(*m_db, *m_personKeepGoing);
    Statement st(*m_db, sqlite);
    if (m_readOnlyStatement || byPerson) {
        if (st.hasTail())
            throw DbError(QStringLiteral("Sorguda yalnızca tek bir SQL cümlesi olabilir."), DbError::Kind::Refused);
        if (!st.isReadOnly())
            throw DbError(QStringLiteral("Bu sorgu veri değiştiremez; yalnızca listeleme yapılabilir."), DbError::Kind::Refused);
    }
    // On a server a select may still call a function that writes: a statement built from the
    // person's choices runs in a read-only transaction there, which the server itself enforces.
    const bool readOnlyTransaction = m_readOnlyStatement && !byPerson && m_db->engine() == Connection::Engine::Server
                                     && !m_db->inTransaction();
    const ReadOnlyRun readOnlyRun(*m_db, readOnlyTransaction);
    const auto bindParams = [this](Statement& statement) {
        for (int i = 1; i <= statement.parameterCount(); ++i) {
            const QString p = statement.parameterName(i);
            if (!m_params.contains(p))
                throw DbError(QStringLiteral("%1: '%2' parametresine değer verilmedi.").arg(name(), p));
            statement.bind(i, m_params.value(p));
        }
    };
    bindParams(st);
    // Only a plain listing in an order can be read by key in pages; any other result is read whole.
    if (reading == Reading::FirstRow || keyField.isEmpty() || !isPlainListing(jet) || !hasOrder(jet))
        st.willReadAllRows();

    // Columns of the result and the fields loaded from them.
    const int columnCount = st.columnCount();
    QHash<QString, int> columnByName;
    for (int c = 0; c < columnCount; ++c)
        columnByName.insert(fieldKey(st.columnName(c)), c);

    QList<Field> fields;
    QList<int> sourceColumn;
    QList<bool> isColumn;
    auto describe = [&](int c, Field f) {
        const std::optional<QString> decl = st.declaredType(c);
        int size = 0;
        const FieldType fileType = typeFromDeclaration(decl.value_or(QString()),
                                                       !keyField.isEmpty() && fieldKey(st.columnName(c)) == fieldKey(keyField), &size);
        if (f.name.isEmpty())
            f.name = st.columnName(c);
        if (f.type == FieldType::Unknown)
            f.type = decl ? fileType : FieldType::Float; // computed columns are amounts
        if (f.size == 0)
            f.size = size;
        if (f.type == FieldType::AutoNumber)
            f.readOnly = true;
        applySettings(f);
        fields.append(f);
        sourceColumn.append(c);
        isColumn.append(decl.has_value() && !table.isEmpty());
    };
    if (m_declared.isEmpty()) {
        for (int c = 0; c < columnCount; ++c)
            describe(c, Field());
    } else {
        for (const Field& d : m_declared) {
            const auto it = columnByName.constFind(fieldKey(d.name));
            if (it == columnByName.constEnd())
                throw DbError(QStringLiteral("%1: '%2' alanı bulunamadı. Veri tabanında bu alan yok ya da sorgu onu getirmiyor.")
                                  .arg(name(), d.name));
            Field f = d;
            describe(*it, f);
        }
    }

    const int n = int(fields.size());
    int keyColumn = -1;
    QStringList columnNames;
    for (int i = 0; i < n; ++i) {
        columnNames << st.columnName(sourceColumn[i]);
        if (!keyField.isEmpty() && fieldKey(columnNames.last()) == fieldKey(keyField))
            keyColumn = i;
    }
    // A listing of one table's rows keeps its keys; anything else is loaded whole.
    const QString keys = reading == Reading::Rows && keyColumn >= 0 && !isColumn.contains(false)
                             ? keyStatement(jet, sqlite, keyField) : QString();
    DataSetRows rows;
    std::unique_ptr<Statement> keyReader;
    if (!keys.isEmpty()) {
        keyReader = std::make_unique<Statement>(*m_db, keys);
        bindParams(*keyReader);
        rows.resetPaged(n, keyColumn, pageReader(m_db, table, keyField, columnNames));
        // The first slice now; inside a read-only transaction or a person's run, all of it.
        const int firstSlice = readOnlyTransaction || byPerson ? INT_MAX : readingSlice();
        bool more = true;
        while (rows.rows() < firstSlice && (more = keyReader->step()))
            rows.appendKey(keyReader->intValue(0));
        if (!more)
            keyReader.reset();
    } else {
        rows.reset(n);
        while (st.step()) {
            if (byPerson && rows.rows() >= kMostPersonRows)
                throw DbError(QStringLiteral("Sorgu %L1 satırdan fazlasını getiriyor; koşulu daraltın.")
                                  .arg(kMostPersonRows),
                              DbError::Kind::Refused);
            rows.appendRow(st, sourceColumn);
            if (reading == Reading::FirstRow)
                break;
        }
    }

    // Only now replace the old state: a failed open leaves nothing half-loaded. What the views
    // and handlers read on the new rows is the program's own again.
    personRun.reset();
    install(table, keyField, fields, isColumn, std::move(rows), std::move(keyReader));
}

void Query::openValues(const QVariantList& row)
{
    QList<Field> fields;
    for (Field f : m_declared) {
        if (f.type == FieldType::Unknown)
            f.type = FieldType::Float;
        f.readOnly = true;
        applySettings(f);
        fields.append(f);
    }
    DataSetRows rows;
    rows.reset(int(fields.size()));
    rows.insertEmptyRow(0);
    for (int i = 0; i < fields.size(); ++i)
        rows.set(0, i, row.value(i));
    install(QString(), QString(), fields, QList<bool>(fields.size(), false), std::move(rows), nullptr);
}

void Query::install(const QString& table, const QString& keyField, const QList<Field>& fields,
                    const QList<bool>& isColumn, DataSetRows rows, std::unique_ptr<Statement> keyReader)
{
    stopReading();
    m_table = table;
    m_keyField = keyField;
    m_fields = fields;
    m_isColumn = isColumn;
    m_index.clear();
    for (int i = 0; i < fields.size(); ++i)
        m_index.insert(fieldKey(fields[i].name), i);
    m_rows = std::move(rows);
    m_buffer.clear();
    m_original.clear();
    m_changed.clear();
    m_modified = false;
    m_state = State::Browse;
    m_current = m_rows.rows() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = m_rows.rows() == 0;
    m_followLast = false;
    if (keyReader) {
        m_keyReader = std::move(keyReader);
        m_db->addPendingRead(this);
        scheduleSlice();
    }
    Q_EMIT rowsReset();
    Q_EMIT stateChanged();
    Q_EMIT afterOpen();
    Q_EMIT afterScroll();
}

void Query::close()
{
    stopReading();
    if (m_state == State::Inactive)
        return;
    m_rows.reset(0);
    m_current = -1;
    m_bof = m_eof = true;
    m_buffer.clear();
    m_original.clear();
    m_changed.clear();
    m_modified = false;
    m_state = State::Inactive;
    Q_EMIT rowsReset();
    Q_EMIT stateChanged();
    Q_EMIT afterClose();
}
