#include "data/Query.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "data/Dialect.h"
#include "data/PersonStatementRules.h"
#include "data/SqlText.h"
#include "values/TurkishText.h"
#include "values/DisplayFormat.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <climits>
#include <optional>

namespace {

QString key(const QString& name)
{
    return name.toLower();
}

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

QString typeWord(FieldType type)
{
    switch (type) {
    case FieldType::Float: return QStringLiteral("sayı");
    case FieldType::Integer:
    case FieldType::AutoNumber: return QStringLiteral("tam sayı");
    case FieldType::DateTime: return QStringLiteral("tarih");
    default: return QStringLiteral("değer");
    }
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

Query::Query(Connection* db, const QString& name, QObject* parent) : QObject(parent), m_db(db)
{
    setObjectName(name);
}

Query::~Query()
{
    stopReading();
}

namespace {
int g_readingSlice = 50'000;   // about 20 ms of keys on an encrypted book of millions
} // namespace

int Query::readingSlice()
{
    return g_readingSlice;
}

void Query::setReadingSlice(int rows)
{
    g_readingSlice = std::max(1, rows);
}

void Query::setConnection(Connection* db)
{
    stopReading();
    m_db = db;
}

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
    return m_settings[key(field)];
}

void Query::applySettings(Field& field) const
{
    const auto it = m_settings.constFind(key(field.name));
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
        columnByName.insert(key(st.columnName(c)), c);

    QList<Field> fields;
    QList<int> sourceColumn;
    QList<bool> isColumn;
    auto describe = [&](int c, Field f) {
        const std::optional<QString> decl = st.declaredType(c);
        int size = 0;
        const FieldType fileType = typeFromDeclaration(decl.value_or(QString()),
                                                       !keyField.isEmpty() && key(st.columnName(c)) == key(keyField), &size);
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
            const auto it = columnByName.constFind(key(d.name));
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
        if (!keyField.isEmpty() && key(columnNames.last()) == key(keyField))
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
        const int firstSlice = readOnlyTransaction || byPerson ? INT_MAX : g_readingSlice;
        bool more = true;
        while (rows.rows() < firstSlice && (more = keyReader->step()))
            rows.appendKey(keyReader->intValue(0));
        if (!more)
            keyReader.reset();
    } else {
        rows.reset(n);
        while (st.step()) {
            if (byPerson && rows.rows() >= PersonStatementRules::kMostRows)
                throw DbError(QStringLiteral("Sorgu %L1 satırdan fazlasını getiriyor; koşulu daraltın.")
                                  .arg(PersonStatementRules::kMostRows),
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
        m_index.insert(key(fields[i].name), i);
    m_rows = std::move(rows);
    m_buffer.clear();
    m_original.clear();
    m_changed.clear();
    m_modified = false;
    m_state = State::Browse;
    m_current = m_rows.rows() > 0 ? 0 : -1;
    m_bof = true;
    m_eof = m_rows.rows() == 0;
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

// ---------------------------------------------------------------- reading the rest

void Query::readKeys(int rows)
{
    if (!m_keyReader)
        return;
    const int first = m_rows.rows();
    std::optional<QString> failure;
    try {
        bool more = true;
        while (m_rows.rows() < rows && (more = m_keyReader->step()))
            m_rows.appendKey(m_keyReader->intValue(0));
        if (more)
            scheduleSlice();
        else
            stopReading();
    } catch (const DbError& e) {
        stopReading();
        failure = e.text();
    }
    if (m_rows.rows() > first)
        Q_EMIT rowsAppended(first, m_rows.rows() - 1);
    if (failure)
        Q_EMIT readingFailed(*failure);
}

void Query::ensureRow(int row) const
{
    // Reading more keys does not change what the listing is, only how much of it is known. A
    // walk past the keys read goes on a slice at a time, not a key at a time.
    if (m_keyReader && row >= m_rows.rows())
        const_cast<Query*>(this)->readKeys(std::max(row + 1, m_rows.rows() + g_readingSlice));
}

void Query::scheduleSlice()
{
    ::scheduleSlice(this, m_sliceScheduled, [this] { return m_keyReader && m_db->isRunningPersonStatement(); },
                    [this] { readKeys(m_rows.rows() + g_readingSlice); });
}

void Query::stopReading()
{
    if (!m_keyReader)
        return;
    m_keyReader.reset();
    if (m_db)
        m_db->removePendingRead(this);
}

void Query::finishReading()
{
    readKeys(INT_MAX);
}

void Query::dropReading()
{
    stopReading();
}

int Query::recordCount() const
{
    const_cast<Query*>(this)->finishReading();
    return m_rows.rows();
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

void Query::requireOpen() const
{
    if (m_state == State::Inactive)
        throw DbError(QStringLiteral("%1: veri kümesi açık değil.").arg(name()));
}

void Query::requireRows() const
{
    requireOpen();
    if (m_rows.rows() == 0 || m_current < 0)
        throw DbError(QStringLiteral("%1: listede kayıt yok.").arg(name()));
}

// ---------------------------------------------------------------- navigation

void Query::setCurrent(int row)
{
    if (m_rows.rows() == 0) {
        m_current = -1;
        return;
    }
    row = std::clamp(row, 0, m_rows.rows() - 1);
    if (row == m_current)
        return;
    m_current = row;
    Q_EMIT afterScroll();
}

void Query::first()
{
    requireOpen();
    checkBrowseMode();
    setCurrent(0);
    m_bof = true;
    m_eof = m_rows.rows() == 0;
}

void Query::last()
{
    requireOpen();
    checkBrowseMode();
    finishReading();
    setCurrent(m_rows.rows() - 1);
    m_eof = true;
    m_bof = m_rows.rows() == 0;
}

void Query::next()
{
    requireOpen();
    checkBrowseMode();
    ensureRow(m_current + 1);
    if (m_current + 1 >= m_rows.rows()) {
        m_eof = true;
        return;
    }
    m_bof = false;
    setCurrent(m_current + 1);
}

void Query::prior()
{
    requireOpen();
    checkBrowseMode();
    if (m_current <= 0) {
        m_bof = true;
        return;
    }
    m_eof = false;
    setCurrent(m_current - 1);
}

void Query::moveTo(int row)
{
    requireOpen();
    checkBrowseMode();
    ensureRow(row);
    if (m_rows.rows() == 0)
        return;
    setCurrent(row);
    m_bof = m_eof = false;
}

bool Query::locate(const QString& fieldName, const QVariant& wanted)
{
    requireOpen();
    const int f = fieldIndex(fieldName);
    if (f < 0)
        throw DbError(QStringLiteral("%1: '%2' alanı bulunamadı.").arg(name(), fieldName));
    checkBrowseMode();
    finishReading();
    // A paged listing finds a key among its keys without reading rows.
    if (m_rows.isPaged() && key(m_fields[f].name) == key(m_keyField) && !wanted.isNull()) {
        const int r = m_rows.rowOfKey(wanted.toLongLong());
        if (r < 0)
            return false;
        setCurrent(r);
        m_bof = m_eof = false;
        return true;
    }
    const bool text = m_fields[f].type == FieldType::Text || m_fields[f].type == FieldType::Memo;
    for (int r = 0; r < m_rows.rows(); ++r) {
        const QVariant v = m_rows.value(r, f, m_fields[f].type);
        const bool same = text ? (!v.isNull() && TurkishText::compare(v.toString(), wanted.toString()) == 0)
                               : (v.isNull() ? wanted.isNull() : v == convertForField(m_fields[f], wanted));
        if (same) {
            setCurrent(r);
            m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

// ---------------------------------------------------------------- fields

QStringList Query::fieldNames() const
{
    QStringList names;
    for (const Field& f : m_fields)
        names << f.name;
    return names;
}

int Query::fieldIndex(const QString& name) const
{
    return m_index.value(key(name), -1);
}

const Field& Query::field(const QString& fieldName) const
{
    const int i = fieldIndex(fieldName);
    if (i < 0)
        throw DbError(QStringLiteral("%1: '%2' alanı bulunamadı.").arg(name(), fieldName));
    return m_fields[i];
}

QVariant Query::value(const QString& fieldName) const
{
    const int f = fieldIndex(fieldName);
    if (f < 0)
        throw DbError(QStringLiteral("%1: '%2' alanı bulunamadı.").arg(name(), fieldName));
    if (isEditing())
        return m_buffer.value(f);
    if (m_current < 0)
        return QVariant();
    return m_rows.value(m_current, f, m_fields[f].type);
}

QVariant Query::valueAt(int row, const QString& fieldName) const
{
    const int f = fieldIndex(fieldName);
    if (f < 0)
        throw DbError(QStringLiteral("%1: '%2' alanı bulunamadı.").arg(name(), fieldName));
    return valueAt(row, f);
}

QVariant Query::valueAt(int row, int column) const
{
    ensureRow(row);
    if (row < 0 || row >= m_rows.rows() || column < 0 || column >= m_fields.size())
        return QVariant();
    if (isEditing() && row == m_current)
        return m_buffer.value(column);
    return m_rows.value(row, column, m_fields[column].type);
}

bool Query::isNull(const QString& fieldName) const
{
    return value(fieldName).isNull();
}

double Query::asDouble(const QString& fieldName) const
{
    return value(fieldName).toDouble();
}

int Query::asInt(const QString& fieldName) const
{
    return value(fieldName).toInt();
}

QString Query::asString(const QString& fieldName) const
{
    return value(fieldName).toString();
}

QVariant Query::convertForField(const Field& f, const QVariant& v) const
{
    if (!v.isValid() || v.isNull())
        return QVariant();
    const bool isText = v.typeId() == QMetaType::QString;
    if (isText && v.toString().trimmed().isEmpty() && f.type != FieldType::Text && f.type != FieldType::Memo)
        return QVariant();
    auto refuse = [&]() -> QVariant {
        throw DbError(QStringLiteral("'%1' değeri %2 alanı için geçerli bir %3 değil.")
                          .arg(v.toString(), f.caption(), typeWord(f.type)));
    };
    switch (f.type) {
    case FieldType::Float: {
        if (isText) {
            // Text is what a person typed: read as every amount edit of the program reads it.
            const auto d = parseAmount(QString(v.toString()).remove(QLatin1Char(' ')));
            return d ? QVariant(*d) : refuse();
        }
        bool ok = false;
        const double d = v.toDouble(&ok);
        return ok ? QVariant(d) : refuse();
    }
    case FieldType::Integer:
    case FieldType::AutoNumber: {
        bool ok = false;
        const qlonglong i = v.toLongLong(&ok);
        if (!ok || i < INT_MIN || i > INT_MAX)
            return refuse();
        return int(i);
    }
    case FieldType::Boolean:
        return v.toBool();
    case FieldType::DateTime: {
        if (v.typeId() == QMetaType::QDate)
            return v.toDate().isValid() ? v : refuse();
        if (v.typeId() == QMetaType::QDateTime) {
            const QDateTime dt = v.toDateTime();
            if (!dt.isValid())
                return refuse();
            return dt.time() == QTime(0, 0) ? QVariant(dt.date()) : QVariant(dt);
        }
        const QString s = v.toString().trimmed();
        QDate d = QDate::fromString(s, Qt::ISODate);
        if (!d.isValid())
            d = QDate::fromString(s, QStringLiteral("dd.MM.yyyy"));
        if (!d.isValid())
            d = QDate::fromString(s, QStringLiteral("d.M.yyyy"));
        return d.isValid() ? QVariant(d) : refuse();
    }
    case FieldType::Text:
    case FieldType::Memo: {
        const QString s = v.toString();
        if (f.size > 0 && s.size() > f.size)
            throw DbError(QStringLiteral("%1 alanına en çok %2 karakter yazılabilir; girilen metin %3 karakter.")
                              .arg(f.caption()).arg(f.size).arg(s.size()));
        return s;
    }
    case FieldType::Unknown:
        break;
    }
    return v;
}

namespace {

bool sameValue(const QVariant& a, const QVariant& b)
{
    return a.isNull() == b.isNull() && (a.isNull() || a == b);
}

} // namespace

bool Query::differsFromStart() const
{
    for (int i = 0; i < m_buffer.size(); ++i)
        if (!sameValue(m_buffer[i], m_original.value(i)))
            return true;
    return false;
}

void Query::setValue(const QString& fieldName, const QVariant& v)
{
    requireOpen();
    const int f = fieldIndex(fieldName);
    if (f < 0)
        throw DbError(QStringLiteral("%1: '%2' alanı bulunamadı.").arg(name(), fieldName));
    if (!isEditing())
        throw DbError(QStringLiteral("%1: kayıt düzenleme durumunda değil.").arg(name()));
    if (m_fields[f].readOnly)
        throw DbError(QStringLiteral("%1 alanı değiştirilemez.").arg(m_fields[f].caption()));
    const QVariant converted = convertForField(m_fields[f], v);
    if (m_buffer[f] == converted && m_buffer[f].isNull() == converted.isNull())
        return;
    m_buffer[f] = converted;
    // A value put back as it was is no change: nothing to write, nothing to ask about.
    m_changed[f] = !sameValue(converted, m_original.value(f));
    m_modified = m_changed[f] || differsFromStart();
    Q_EMIT rowChanged(m_current);
}

// ---------------------------------------------------------------- editing

void Query::edit()
{
    requireOpen();
    // A listing is read whole before any of its rows changes: a post writes, and no write may
    // come between the keys of one listing.
    finishReading();
    if (isEditing())
        return;
    requireRows();
    const int n = int(m_fields.size());
    m_buffer.clear();
    m_original.clear();
    for (int i = 0; i < n; ++i)
        m_buffer.append(m_rows.value(m_current, i, m_fields[i].type));
    m_changed = QList<bool>(n, false);
    m_original = m_buffer;
    m_modified = false;
    m_state = State::Edit;
    Q_EMIT stateChanged();
}

void Query::append()
{
    requireOpen();
    finishReading();
    checkBrowseMode();
    const int n = int(m_fields.size());
    const int row = m_rows.rows();
    m_rows.insertEmptyRow(row);
    m_buffer = QList<QVariant>(n);
    m_changed = QList<bool>(n, false);
    m_state = State::Insert;
    m_current = row;
    m_bof = false;
    m_eof = true;
    Q_EMIT rowInserted(row);
    Q_EMIT stateChanged();
    Q_EMIT newRecord();
    // The defaults are the new row's starting point: a row still holding them is unchanged.
    m_original = m_buffer;
    m_changed = QList<bool>(n, false);
    m_modified = false;
    Q_EMIT afterScroll();
}

void Query::insert()
{
    requireOpen();
    finishReading();
    checkBrowseMode();
    const int n = int(m_fields.size());
    const int row = m_current < 0 ? 0 : m_current;
    m_rows.insertEmptyRow(row);
    m_buffer = QList<QVariant>(n);
    m_changed = QList<bool>(n, false);
    m_state = State::Insert;
    m_current = row;
    m_bof = m_eof = false;
    Q_EMIT rowInserted(row);
    Q_EMIT stateChanged();
    Q_EMIT newRecord();
    // The defaults are the new row's starting point: a row still holding them is unchanged.
    m_original = m_buffer;
    m_changed = QList<bool>(n, false);
    m_modified = false;
    Q_EMIT afterScroll();
}

qint64 Query::keyValue(int row) const
{
    const int k = fieldIndex(m_keyField);
    if (k < 0)
        throw DbError(QStringLiteral("%1: anahtar alan %2 listede olmadığı için kayıt yazılamaz.").arg(name(), m_keyField));
    return m_rows.value(row, k, FieldType::Unknown).toLongLong();
}

void Query::post()
{
    requireOpen();
    if (!isEditing())
        return;
    Q_EMIT beforePost();
    if (m_table.isEmpty() || m_keyField.isEmpty())
        throw DbError(QStringLiteral("%1: bu liste bir tabloya yazılamaz.").arg(name()));

    const int n = int(m_fields.size());
    QStringList columns;
    QVariantList params;
    for (int i = 0; i < n; ++i) {
        if (!m_isColumn[i] || m_fields[i].type == FieldType::AutoNumber)
            continue;
        if (m_state == State::Insert ? m_buffer[i].isNull() : !m_changed[i])
            continue;
        columns << m_fields[i].name;
        params << m_buffer[i];
    }

    qint64 keyOfRow = 0;
    if (m_state == State::Insert) {
        QString sql;
        if (columns.isEmpty()) {
            sql = QStringLiteral("INSERT INTO %1 DEFAULT VALUES").arg(quotedName(m_table));
        } else {
            QStringList names, marks;
            for (int i = 0; i < columns.size(); ++i) {
                names << quotedName(columns[i]);
                marks << QStringLiteral("?%1").arg(i + 1);
            }
            sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(quotedName(m_table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
        }
        m_db->execute(sql, params);
        keyOfRow = m_db->lastInsertId();
    } else {
        keyOfRow = keyValue(m_current);
        if (!columns.isEmpty()) {
            QStringList sets;
            for (int i = 0; i < columns.size(); ++i)
                sets << QStringLiteral("%1=?%2").arg(quotedName(columns[i])).arg(i + 1);
            params << keyOfRow;
            const QString sql = QStringLiteral("UPDATE %1 SET %2 WHERE %3=?%4")
                                    .arg(quotedName(m_table), sets.join(QLatin1Char(',')), quotedName(m_keyField))
                                    .arg(params.size());
            if (m_db->execute(sql, params) == 0)
                throw DbError(QStringLiteral("%1: kayıt veri tabanında bulunamadı; silinmiş olabilir.").arg(name()));
        }
    }

    // The row now holds what the database stored.
    for (int i = 0; i < n; ++i)
        m_rows.set(m_current, i, m_buffer[i]);
    m_state = State::Browse;
    m_buffer.clear();
    m_original.clear();
    m_changed.clear();
    m_modified = false;
    reloadRow(m_current, keyOfRow);
    Q_EMIT rowChanged(m_current);
    Q_EMIT stateChanged();
    Q_EMIT afterPost();
}

void Query::reloadRow(int row, qint64 keyOfRow)
{
    const int n = int(m_fields.size());
    QStringList names;
    QList<int> which;
    for (int i = 0; i < n; ++i) {
        if (m_isColumn[i]) {
            names << quotedName(m_fields[i].name);
            which << i;
        }
    }
    if (names.isEmpty())
        return;
    Statement st(*m_db, QStringLiteral("SELECT %1 FROM %2 WHERE %3=?1")
                            .arg(names.join(QLatin1Char(',')), quotedName(m_table), quotedName(m_keyField)));
    st.bind(1, keyOfRow);
    if (!st.step())
        return;
    for (int c = 0; c < which.size(); ++c)
        m_rows.setFromStatement(row, which[c], st, c);
}

void Query::cancel()
{
    if (!isEditing())
        return;
    const int row = m_current;
    const bool wasInsert = m_state == State::Insert;
    m_state = State::Browse;
    m_buffer.clear();
    m_original.clear();
    m_changed.clear();
    m_modified = false;
    if (wasInsert) {
        m_rows.removeRow(row);
        m_current = m_rows.rows() == 0 ? -1 : std::min(row, m_rows.rows() - 1);
        Q_EMIT rowRemoved(row);
        Q_EMIT stateChanged();
        Q_EMIT afterScroll();
    } else {
        Q_EMIT rowChanged(row);
        Q_EMIT stateChanged();
    }
}

void Query::checkBrowseMode()
{
    if (!isEditing())
        return;
    if (m_modified)
        post();
    else
        cancel();
}

void Query::remove()
{
    requireOpen();
    finishReading();
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    requireRows();
    if (m_table.isEmpty() || m_keyField.isEmpty())
        throw DbError(QStringLiteral("%1: bu listeden kayıt silinemez.").arg(name()));
    const qint64 keyOfRow = keyValue(m_current);
    m_db->execute(QStringLiteral("DELETE FROM %1 WHERE %2=?1").arg(quotedName(m_table), quotedName(m_keyField)), {keyOfRow});
    if (m_state == State::Edit) {
        m_state = State::Browse;
        m_buffer.clear();
    m_original.clear();
        m_changed.clear();
        m_modified = false;
    }
    const int row = m_current;
    m_rows.removeRow(row);
    m_current = m_rows.rows() == 0 ? -1 : std::min(row, m_rows.rows() - 1);
    m_eof = m_rows.rows() == 0;
    Q_EMIT rowRemoved(row);
    Q_EMIT stateChanged();
    Q_EMIT afterDelete();
    Q_EMIT afterScroll();
}
