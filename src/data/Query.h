#pragma once

#include "data/Connection.h"
#include "data/Field.h"
#include "data/DataSetRows.h"

#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

// A data set over one SQL statement. Its text is a list of lines in the older desktop
// engine's dialect plus bound parameters; open() runs it through the dialect layer and reads
// its rows (a listing of one table by key, anything else whole: see open()). A current row,
// navigation, fields by name (case does not matter), and the edit cycle: edit / append /
// insert, then post or cancel; remove.
// A post writes the row back to the base table with a parameterised INSERT or UPDATE keyed by
// the table's auto number and re-reads what the database stored. A post or remove that fails
// leaves the data set as it was and the database unchanged. A post begins no transaction of
// its own: inside a caller's Transaction several posts are kept or undone together.
class Query : public QObject, private PendingRead
{
    Q_OBJECT

public:
    enum class State { Inactive, Browse, Edit, Insert };

    Query(Connection* db, const QString& name, QObject* parent = nullptr);
    ~Query() override;

    QString name() const { return objectName(); }
    Connection* connection() const { return m_db; }
    void setConnection(Connection* db);

    // ---- statement
    void clearSql();
    void addSql(const QString& line);
    void setSql(const QStringList& lines);
    QStringList sql() const { return m_sql; }
    QString sqlText() const { return m_sql.join(QLatin1Char('\n')); }
    // Binds :name in the text (give the name without the colon).
    void setParam(const QString& name, const QVariant& value);
    void clearParams() { m_params.clear(); }

    // The window's field list: only these columns are loaded, and open() fails with a clear
    // error when one is missing. A Field with type Unknown or size 0 takes them from the file.
    void setFields(const QList<Field>& fields);
    void setFields(const QStringList& names);
    // Statements built from what the person chose: one statement, and it may not change data.
    void setReadOnlyStatement(bool readOnly) { m_readOnlyStatement = readOnly; }

    // Display settings that survive reopening.
    void setDisplayFormat(const QString& field, const QString& format);
    void setEditMask(const QString& field, const QString& mask);
    void setLabel(const QString& field, const QString& label);

    // ---- opening
    // A listing of one table's rows ("Select * From T ..." with no join, grouping or union)
    // reads the keys of its rows in order and the rows by key in pages as they are looked at;
    // any other statement loads its whole result. A listing of more keys than a slice shows its
    // first slice at once and reads the rest a slice at a time while the window takes its
    // events (rowsAppended); whatever needs the whole listing reads the rest first.
    void open();
    // A data set of one row of values the program computed, under the fields given to
    // setFields (amounts unless typed); it cannot be written back.
    void openValues(const QVariantList& row);
    // Opens the data set for adding rows: the statement is checked and its fields are known,
    // but only its first row is read, however many it has (a window that shows the current row
    // before it adds one still sees it).
    void openForAppend();
    // Opens a statement the person wrote, under the rules of Connection::PersonRun: one
    // statement that only reads the book. keepGoing is asked now and then while it runs; false
    // stops it (DbError Cancelled). Its rows are all known when it opens (nothing of it is left
    // to read between events), a result that is not a listing of one table's rows holds at most
    // kMostPersonRows rows, and whatever stops it leaves the data set as it was.
    void openWrittenByPerson(const std::function<bool()>& keepGoing = {});
    // Rows of a person's result that is not a listing of one table (those hold only keys).
    static constexpr int kMostPersonRows = 1'000'000;
    void close();
    bool isOpen() const { return m_state != State::Inactive; }
    bool isPaged() const { return m_rows.isPaged(); }
    QString baseTable() const { return m_table; }
    QString keyField() const { return m_keyField; }

    // Keys read at a time while the window takes its events; a smaller slice for tests.
    static int readingSlice();
    static void setReadingSlice(int rows);
    // Still reading the keys of its rows.
    bool isReading() const { return m_keyReader != nullptr; }
    // The rows read so far: what a view shows while the rest is read.
    int rowsRead() const { return m_rows.rows(); }
    // Reads the rest of the listing now.
    void readAll() { finishReading(); }

    // ---- navigation
    // Every row of the listing (the rest of the keys is read first).
    int recordCount() const;
    bool isEmpty() const { return m_rows.rows() == 0; }   // a listing still reading has rows
    int recNo() const { return m_current; }   // 0-based, -1 when empty
    bool bof() const { return m_bof; }
    bool eof() const { return m_eof; }
    void first();
    void last();
    // The last row without reading the rest of a listing first: the last row read, and the new
    // last row as each slice comes, while the current row stays there and the data set browses.
    void lastAsRead();
    void next();
    void prior();
    void moveTo(int row);
    // Moves to the first row whose field equals the value (text without regard to case).
    bool locate(const QString& field, const QVariant& value);

    // ---- fields
    int fieldCount() const { return int(m_fields.size()); }
    QStringList fieldNames() const;
    bool hasField(const QString& name) const { return fieldIndex(name) >= 0; }
    int fieldIndex(const QString& name) const;
    const Field& field(int index) const { return m_fields.at(index); }
    const Field& field(const QString& name) const;

    // Values of the current row (the edit buffer while editing); null when empty.
    QVariant value(const QString& field) const;
    QVariant valueAt(int row, const QString& field) const;
    QVariant valueAt(int row, int column) const;
    bool isNull(const QString& field) const;
    double asDouble(const QString& field) const;   // null counts as 0
    int asInt(const QString& field) const;          // null counts as 0
    QString asString(const QString& field) const;
    // Sets a field of the current row. Needs edit or insert state. Text longer than the
    // field, a read-only field or a value of the wrong kind is refused with a clear error.
    void setValue(const QString& field, const QVariant& value);

    // ---- editing
    State state() const { return m_state; }
    bool isEditing() const { return m_state == State::Edit || m_state == State::Insert; }
    // True while some value of the row being edited differs from what it held when the edit
    // began (for a new row: its defaults); a value typed and put back is no change.
    bool isModified() const { return m_modified; }
    void edit();
    void append();          // a new row at the end
    void insert();          // a new row at the current position
    void post();
    void cancel();
    void remove();
    // Posts a modified row, drops an unmodified new one: what moving to another row does.
    void checkBrowseMode();

Q_SIGNALS:
    void afterOpen();
    void afterClose();
    void afterScroll();
    void newRecord();
    void beforePost();
    void afterPost();
    void afterDelete();
    // For views over the data set.
    void rowsReset();
    void rowChanged(int row);
    void rowInserted(int row);
    void rowRemoved(int row);
    // Rows read after the first slice, at the end.
    void rowsAppended(int first, int last);
    // Reading the rest of the listing failed; the rows read so far stay.
    void readingFailed(const QString& text);
    void stateChanged();

private:
    struct FieldSettings { QString displayFormat, editMask, label; };
    enum class Reading { Rows, FirstRow };

    void openStatement(Reading reading);
    // The statement that lists the keys of a listing's rows, or empty when it cannot be paged.
    QString keyStatement(const QString& jet, const QString& sqlite, const QString& keyField) const;

    // Puts a newly read listing in place of the old one and tells the views.
    void install(const QString& table, const QString& keyField, const QList<Field>& fields,
                 const QList<bool>& isColumn, DataSetRows rows, std::unique_ptr<Statement> keyReader);
    // Reads keys until the listing has `rows` rows or all of them; the next slice follows later.
    void readKeys(int rows);
    void ensureRow(int row) const;
    void scheduleSlice();
    void stopReading();
    void finishReading() override;
    void dropReading() override;

    // A new, empty row at that position in insert state, its defaults from newRecord.
    void startNewRow(int row, bool atEnd);
    void requireOpen() const;
    void requireRows() const;
    void setCurrent(int row);
    QVariant convertForField(const Field& field, const QVariant& value) const;
    void reloadRow(int row, qint64 key);
    qint64 keyValue(int row) const;
    void applySettings(Field& field) const;
    bool differsFromStart() const;
    FieldSettings& settingsFor(const QString& field);

    Connection* m_db = nullptr;
    QStringList m_sql;
    QVariantMap m_params;
    QList<Field> m_declared;
    bool m_readOnlyStatement = false;
    const std::function<bool()>* m_personKeepGoing = nullptr;   // while a person's statement opens
    QHash<QString, FieldSettings> m_settings;

    QString m_table;
    QString m_keyField;
    QList<Field> m_fields;
    QList<bool> m_isColumn;          // field is a column of the base table
    QHash<QString, int> m_index;     // lower-case name → field index
    DataSetRows m_rows;
    std::unique_ptr<Statement> m_keyReader;   // the keys not read yet
    bool m_sliceScheduled = false;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    bool m_followLast = false;   // lastAsRead

    State m_state = State::Inactive;
    QList<QVariant> m_buffer;
    QList<bool> m_changed;
    QList<QVariant> m_original;      // the row as the edit began, a new row with its defaults
    bool m_modified = false;
};
