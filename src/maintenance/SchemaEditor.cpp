/*
 * Checks column definitions and changes the columns of tables, on a SQLite file by rewriting its
 * stored CREATE TABLE text and on a PostgreSQL server by handing each change to ServerSchema. For
 * a file, readTable splits the stored statement into column and constraint items with
 * splitTopLevel and parseItem. addIdentity and redeclare build a new item list from those items,
 * and rebuild makes a new table, copies the rows, swaps the names and restores indexes, triggers
 * and the auto-number counter. typeProblem and defaultLiteral vet definition text before it
 * reaches a statement, and sameType keeps an unchanged type from causing a rebuild.
 */
#include "maintenance/SchemaEditor.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "engines/postgres/ServerSchema.h"
#include "data/SqlText.h"

#include <QRegularExpression>

namespace SchemaEditor {

namespace {

// Splits at commas that stand outside quotes and parentheses.
QStringList splitTopLevel(const QString& text)
{
    // Example: "a INT, b DECIMAL(10,2), c TEXT DEFAULT 'x,y'" gives three parts, because the
    // commas inside the parentheses and inside the quotes are kept. A doubled quote such as
    // 'it''s' closes and reopens the quote, so it stays whole. An empty part between two commas is
    // kept; only an empty tail is dropped.
    QStringList parts;
    QString current;
    int depth = 0;
    QChar quote;
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (!quote.isNull()) {
            current += c;
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            quote = QLatin1Char(']');
        } else if (c == QLatin1Char('(')) {
            ++depth;
        } else if (c == QLatin1Char(')')) {
            --depth;
        } else if (c == QLatin1Char(',') && depth == 0) {
            parts << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty())
        parts << current.trimmed();
    return parts;
}

// One item of a CREATE TABLE body: a column (name and declaration) or a table constraint.
struct Item
{
    bool isColumn = false;
    QString name;        // unquoted
    QString nameToken;   // as written
    QString declaration;
    QString text;        // the whole item as written
};

// A name starting with a quote or '[' is read up to its closing mark, and a doubled mark counts as
// one character (not for ']'). For example, "a""b" TEXT gives the name a"b, the token "a""b" and
// the declaration TEXT. Such an item is always a column. Without a closing mark, the whole text
// becomes the token.
Item parseItem(const QString& text)
{
    Item item;
    item.text = text;
    int end = 0;
    const QChar first = text.isEmpty() ? QChar() : text[0];
    if (first == QLatin1Char('"') || first == QLatin1Char('`') || first == QLatin1Char('[') || first == QLatin1Char('\'')) {
        const QChar close = first == QLatin1Char('[') ? QLatin1Char(']') : first;
        end = 1;
        while (end < text.size()) {
            if (text[end] == close) {
                if (close != QLatin1Char(']') && end + 1 < text.size() && text[end + 1] == close) {
                    end += 2;
                    continue;
                }
                break;
            }
            ++end;
        }
        item.nameToken = text.left(end + 1);
        item.name = text.mid(1, end - 1);
        if (close != QLatin1Char(']'))
            item.name.replace(QString(2, close), QString(close));
        item.declaration = text.mid(end + 1).trimmed();
        item.isColumn = true;
        return item;
    }
    // An unquoted name ends at a space or '(', so UNIQUE(a) gives UNIQUE; that first word decides
    // whether the item is a table constraint.
    while (end < text.size() && !text[end].isSpace() && text[end] != QLatin1Char('('))
        ++end;
    item.nameToken = text.left(end);
    item.name = item.nameToken;
    item.declaration = text.mid(end).trimmed();
    static const QStringList constraintWords = {QStringLiteral("CONSTRAINT"), QStringLiteral("PRIMARY"),
                                                QStringLiteral("UNIQUE"), QStringLiteral("CHECK"),
                                                QStringLiteral("FOREIGN")};
    item.isColumn = !constraintWords.contains(item.name.toUpper());
    return item;
}

struct TableText
{
    QString name;        // as the file spells it
    QString sql;
    QList<Item> items;
};

bool readTable(Connection& db, const QString& table, TableText* out)
{
    // The name is matched without regard to case; out->name keeps the file's own spelling for the
    // statements that follow.
    Statement st(db, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type='table' AND name=?1 COLLATE NOCASE"));
    st.bind(1, table);
    if (!st.step())
        return false;
    out->name = st.textValue(0);
    out->sql = st.textValue(1);
    // The body lies between the first '(' and the last ')'; anything after it, such as WITHOUT
    // ROWID, is not split into items.
    const int open = out->sql.indexOf(QLatin1Char('('));
    const int close = out->sql.lastIndexOf(QLatin1Char(')'));
    if (open < 0 || close <= open)
        throw DbError(QStringLiteral("'%1' tablosunun tanımı okunamadı.").arg(table));
    for (const QString& part : splitTopLevel(out->sql.mid(open + 1, close - open - 1)))
        out->items << parseItem(part);
    return true;
}

// Only column items count, compared without regard to case; the first match wins, and -1 means
// absent.
int findColumn(const TableText& t, const QString& column)
{
    for (int i = 0; i < t.items.size(); ++i)
        if (t.items[i].isColumn && t.items[i].name.compare(column, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Position of a top-level DEFAULT word in a declaration, or -1.
int defaultClause(const QString& declaration)
{
    static const QRegularExpression word(QStringLiteral(R"(\bDEFAULT\b)"), QRegularExpression::CaseInsensitiveOption);
    int depth = 0;
    QChar quote;
    for (int i = 0; i < declaration.size(); ++i) {
        const QChar c = declaration[i];
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
            quote = c;
        else if (c == QLatin1Char('['))
            quote = QLatin1Char(']');
        else if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && (i == 0 || !declaration[i - 1].isLetterOrNumber())) {
            // The match is anchored at i and needs a word boundary after DEFAULT, and i is only
            // tried where no letter or digit comes before it. So "TEXT DEFAULT 'a'" gives 5, while
            // MYDEFAULT and a DEFAULT inside quotes or parentheses are passed over.
            const auto m = word.match(declaration, i, QRegularExpression::NormalMatch,
                                      QRegularExpression::AnchorAtOffsetMatchOption);
            if (m.hasMatch())
                return i;
        }
    }
    return -1;
}

QStringList quotedAll(const QStringList& names)
{
    QStringList out;
    for (const QString& n : names)
        out << quotedName(n);
    return out;
}

qint64 sequenceOf(Connection& db, const QString& table)
{
    if (!db.tableExists(QStringLiteral("sqlite_sequence")))
        return -1;
    const QVariant v = db.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name=?1 COLLATE NOCASE"), {table});
    return v.isNull() ? -1 : v.toLongLong();
}

// Makes the table again from new column items, copying the rows, all in one transaction.
void rebuild(Connection& db, const TableText& old, const QStringList& newItems,
             const QStringList& targetColumns, const QStringList& sourceExpressions)
{
    Transaction tx(db);
    QStringList recreate;
    {
        // Dropping a table in SQLite also drops its indexes and triggers, so their statements are
        // read here and run again after the rename. Automatic indexes have no sql and are left
        // out.
        Statement st(db, QStringLiteral("SELECT sql FROM sqlite_master WHERE tbl_name=?1 COLLATE NOCASE "
                                        "AND type IN ('index','trigger') AND sql IS NOT NULL ORDER BY type, rowid"));
        st.bind(1, old.name);
        while (st.step())
            recreate << st.textValue(0);
    }
    // The counter is read before the drop, because dropping the table takes its sqlite_sequence
    // row with it.
    const qint64 oldSequence = sequenceOf(db, old.name);

    // The work table gets a free name: T_onarim, then T_onarim2, T_onarim3 and so on.
    QString work = old.name + QStringLiteral("_onarim");
    for (int n = 2; db.tableExists(work); ++n)
        work = old.name + QStringLiteral("_onarim") + QString::number(n);

    db.execute(QStringLiteral("CREATE TABLE %1 (%2)").arg(quotedName(work), newItems.join(QStringLiteral(", "))));
    // targetColumns[i] receives sourceExpressions[i], so callers must keep the two lists the same
    // length and in the same order.
    db.execute(QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
                   .arg(quotedName(work), targetColumns.join(QStringLiteral(", ")),
                        sourceExpressions.join(QStringLiteral(", ")), quotedName(old.name)));
    db.execute(QStringLiteral("DROP TABLE %1").arg(quotedName(old.name)));
    db.execute(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quotedName(work), quotedName(old.name)));
    for (const QString& sql : recreate)
        db.execute(sql);

    // An auto number never hands out a number it gave before, rows deleted or not.
    const qint64 newSequence = sequenceOf(db, old.name);
    // Example: rows up to 10 were once made, but 9 and 10 were deleted. The copy leaves the
    // counter at 8, so it is set back to 10 and the next row gets 11. A missing counter row is
    // inserted; an existing one is raised.
    if (oldSequence > newSequence && db.tableExists(QStringLiteral("sqlite_sequence"))) {
        if (newSequence < 0)
            db.execute(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?1, ?2)"), {old.name, oldSequence});
        else
            db.execute(QStringLiteral("UPDATE sqlite_sequence SET seq=?2 WHERE name=?1"), {old.name, oldSequence});
    }
    tx.commit();
}

TableText requireTable(Connection& db, const QString& table)
{
    TableText t;
    if (!readTable(db, table, &t))
        throw DbError(QStringLiteral("'%1' tablosu bulunamadı.").arg(table));
    return t;
}

} // namespace

namespace {

// Trailing COLLATE NOCASE/BINARY/RTRIM and NOT NULL clauses are cut off one by one. What remains
// must be words separated by single spaces, with an optional (n) or (n,m), and every word must be
// in the list. Example: "VARCHAR(50) NOT NULL" leaves VARCHAR(50) and passes, while "TEXT DEFAULT
// 'x'" fails the shape. An empty result means the type is accepted.
QString fileTypeProblem(const QString& type)
{
    using RE = QRegularExpression;
    static const RE constraint(QStringLiteral(R"(\s+(COLLATE\s+(NOCASE|BINARY|RTRIM)|NOT\s+NULL)\s*$)"), RE::CaseInsensitiveOption);
    static const RE shape(QStringLiteral(R"(^\s*([A-Za-z][A-Za-z0-9]*(?: [A-Za-z][A-Za-z0-9]*)*)\s*(\(\s*[+-]?\d+\s*(,\s*[+-]?\d+\s*)?\))?\s*$)"));
    static const QStringList words = {
        QStringLiteral("INT"), QStringLiteral("INTEGER"), QStringLiteral("TINYINT"), QStringLiteral("SMALLINT"),
        QStringLiteral("MEDIUMINT"), QStringLiteral("BIGINT"), QStringLiteral("UNSIGNED"), QStringLiteral("BIG"),
        QStringLiteral("INT2"), QStringLiteral("INT8"), QStringLiteral("LONG"), QStringLiteral("SHORT"),
        QStringLiteral("BYTE"), QStringLiteral("CHARACTER"), QStringLiteral("CHAR"), QStringLiteral("VARCHAR"),
        QStringLiteral("VARYING"), QStringLiteral("NCHAR"), QStringLiteral("NATIVE"), QStringLiteral("NVARCHAR"),
        QStringLiteral("TEXT"), QStringLiteral("CLOB"), QStringLiteral("MEMO"), QStringLiteral("BLOB"),
        QStringLiteral("REAL"), QStringLiteral("DOUBLE"), QStringLiteral("PRECISION"), QStringLiteral("FLOAT"),
        QStringLiteral("SINGLE"), QStringLiteral("NUMERIC"), QStringLiteral("DECIMAL"), QStringLiteral("CURRENCY"),
        QStringLiteral("MONEY"), QStringLiteral("BOOLEAN"), QStringLiteral("BIT"), QStringLiteral("YESNO"),
        QStringLiteral("DATE"), QStringLiteral("DATETIME"), QStringLiteral("TIME"), QStringLiteral("TIMESTAMP")};

    QString rest = type;
    for (auto m = constraint.match(rest); m.hasMatch(); m = constraint.match(rest))
        rest.truncate(m.capturedStart());
    const auto m = shape.match(rest);
    if (!m.hasMatch())
        return QStringLiteral("'%1' bir alan türü olarak okunamadı").arg(type);
    for (const QString& word : m.captured(1).split(QLatin1Char(' ')))
        if (!words.contains(word.toUpper()))
            return QStringLiteral("'%1' veri tabanının tanıdığı bir alan türü değil").arg(word);
    return QString();
}

} // namespace

QString typeProblem(const QString& type, Connection::Engine engine)
{
    // The file rules apply to both engines, and their problem is returned first; a server also
    // needs a type that ServerSchema::columnType can map.
    if (const QString why = fileTypeProblem(type); !why.isEmpty() || engine == Connection::Engine::File)
        return why;
    if (!ServerSchema::columnType(type))
        return QStringLiteral("'%1' veri tabanı sunucusunda karşılığı olan bir alan türü değil").arg(type);
    return QString();
}

// Numbers, single-quoted text and NULL, CURRENT_DATE, CURRENT_TIME or CURRENT_TIMESTAMP pass
// through trimmed and unchanged. Anything else that is not double-quoted, such as an expression or
// a bare word, gives nothing.
std::optional<QString> defaultLiteral(const QString& value)
{
    using RE = QRegularExpression;
    static const RE number(QStringLiteral(R"(^[+-]?(\d+(\.\d*)?|\.\d+)([eE][+-]?\d+)?$)"));
    static const RE singleQuoted(QStringLiteral(R"(^'([^']|'')*'$)"));
    static const RE doubleQuoted(QStringLiteral(R"(^"([^"]|"")*"$)"));
    static const RE keyword(QStringLiteral(R"(^(NULL|CURRENT_DATE|CURRENT_TIME|CURRENT_TIMESTAMP)$)"), RE::CaseInsensitiveOption);
    const QString v = value.trimmed();
    if (number.match(v).hasMatch() || singleQuoted.match(v).hasMatch() || keyword.match(v).hasMatch())
        return v;
    if (doubleQuoted.match(v).hasMatch()) {
        // The older engine's text literal.
        QString text = v.mid(1, v.size() - 2).replace(QStringLiteral("\"\""), QStringLiteral("\""));
        // Example: "it's ""x""" loses its outer quotes and its doubled double quotes, giving it's
        // "x", and then its single quote is doubled, giving 'it''s "x"'.
        return QLatin1Char('\'') + text.replace(QLatin1Char('\''), QStringLiteral("''")) + QLatin1Char('\'');
    }
    return std::nullopt;
}

bool sameType(const QString& a, const QString& b)
{
    // Case and runs of white space are ignored, and spaces next to parentheses and commas are
    // dropped, so "DECIMAL( 10 , 2 )" equals "decimal(10,2)".
    auto norm = [](const QString& s) {
        static const QRegularExpression aroundPunct(QStringLiteral(R"(\s*([(),])\s*)"));
        return s.simplified().toLower().replace(aroundPunct, QStringLiteral("\\1"));
    };
    return norm(a) == norm(b);
}

QString columnDeclaration(Connection& db, const QString& table, const QString& column)
{
    // On a server the text is put together from the type, a collation other than "default", and
    // NOT NULL. On a file it is the declaration exactly as the CREATE statement holds it. An empty
    // result means the table or the column is not there.
    if (db.engine() == Connection::Engine::Server) {
        const auto current = ServerSchema::currentColumn(db, table, column);
        if (!current)
            return QString();
        return current->type + (current->collation.isEmpty() || current->collation == QLatin1String("default")
                                    ? QString() : QStringLiteral(" COLLATE ") + current->collation)
             + (current->notNull ? QStringLiteral(" NOT NULL") : QString());
    }
    TableText t;
    if (!readTable(db, table, &t))
        return QString();
    const int i = findColumn(t, column);
    return i < 0 ? QString() : t.items[i].declaration;
}

void addColumn(Connection& db, const QString& table, const QString& column, const QString& declaration)
{
    if (db.engine() == Connection::Engine::Server) {
        // The type becomes the server's; a default goes on only as a literal.
        const int at = defaultClause(declaration);
        QString literal;
        if (at >= 0) {
            // Example: in "INTEGER DEFAULT 0", DEFAULT is at 8; the text after its seven letters
            // is " 0", which defaultLiteral trims to 0, and INTEGER goes on as the type.
            const auto checked = defaultLiteral(declaration.mid(at + int(qstrlen("DEFAULT"))));
            if (!checked)
                throw DbError(QStringLiteral("'%1' alanının varsayılan değeri bir sabit değer değil.").arg(column));
            literal = *checked;
        }
        ServerSchema::addColumn(db, table, column, (at < 0 ? declaration : declaration.left(at)).trimmed(), literal);
        return;
    }
    db.execute(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3").arg(quotedName(table), quotedName(column), declaration).trimmed());
}

void addIdentity(Connection& db, const QString& table, const QString& column)
{
    if (db.engine() == Connection::Engine::Server) {
        ServerSchema::addIdentity(db, table, column);
        return;
    }
    const TableText t = requireTable(db, table);
    if (findColumn(t, column) >= 0)
        throw DbError(QStringLiteral("'%1' tablosunda '%2' alanı zaten var.").arg(table, column));
    if (t.sql.contains(QRegularExpression(QStringLiteral(R"(\bWITHOUT\s+ROWID\b)"), QRegularExpression::CaseInsensitiveOption)))
        throw DbError(QStringLiteral("'%1' tablosuna birincil anahtar eklenemez.").arg(table));
    {
        Statement info(db, QStringLiteral("PRAGMA table_info(%1)").arg(quotedName(t.name)));
        while (info.step())
            if (info.intValue(5) > 0)
                throw DbError(QStringLiteral("'%1' tablosunun zaten bir birincil anahtarı var ('%2'); '%3' birincil anahtar olarak eklenemez.")
                                  .arg(table, info.textValue(1), column));
    }
    QStringList items;
    for (const Item& item : t.items)
        if (item.isColumn)
            items << item.text;
    // INTEGER PRIMARY KEY makes the column an alias of the rowid, and the rebuild below fills it
    // from rowid, so each existing row keeps its number.
    items << quotedName(column) + QStringLiteral(" INTEGER PRIMARY KEY AUTOINCREMENT");
    for (const Item& item : t.items)
        if (!item.isColumn)
            items << item.text;   // table constraints follow the columns
    const QStringList columns = quotedAll(db.columnNames(t.name));
    rebuild(db, t, items, QStringList(columns) << quotedName(column), QStringList(columns) << QStringLiteral("rowid"));
}

bool redeclare(Connection& db, const QString& table, const QString& column, const QString& type)
{
    if (db.engine() == Connection::Engine::Server)
        return ServerSchema::redeclare(db, table, column, type);
    const TableText t = requireTable(db, table);
    const int index = findColumn(t, column);
    // A missing column is added with the type as its whole declaration, and this counts as a
    // change.
    if (index < 0) {
        addColumn(db, t.name, column, type);
        return true;
    }
    const Item& item = t.items[index];
    QString declaration = type.trimmed();
    const int oldDefault = defaultClause(item.declaration);
    // The old DEFAULT tail carries over only when the new type has none. Old "INTEGER DEFAULT 0"
    // with new "integer" is unchanged and returns false, while new "REAL" becomes "REAL DEFAULT
    // 0". Whatever stands before DEFAULT in the old declaration is replaced by the new type.
    if (oldDefault >= 0 && defaultClause(declaration) < 0) {
        if (sameType(item.declaration.left(oldDefault), declaration))
            return false;
        declaration += QLatin1Char(' ') + item.declaration.mid(oldDefault).trimmed();
    }
    if (sameType(item.declaration, declaration))
        return false;

    QStringList items;
    for (int i = 0; i < t.items.size(); ++i)
        items << (i == index ? item.nameToken + QLatin1Char(' ') + declaration : t.items[i].text);
    const QStringList columns = quotedAll(db.columnNames(t.name));
    rebuild(db, t, items, columns, columns);
    return true;
}

} // namespace SchemaEditor
