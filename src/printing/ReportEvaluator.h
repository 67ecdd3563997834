#pragma once

#include "printing/Expression.h"
#include "printing/ReportTemplate.h"

#include <QDateTime>
#include <QHash>
#include <functional>
#include <memory>

class ReportDataSet;

// The expressions of a report as one preparation sees them: data set fields (the walked row
// inside a master band, the data set's current row elsewhere), variables, page numbers and
// the clock. Aggregates are answered by whoever lays the report out.
namespace report {

// An object's text and whether it prints a figure (a number format, or one numeric value).
struct TextValue
{
    QString text;
    bool numeric = false;
    // For the spreadsheet export: the value when the text is one number or date (an amount as
    // double, a whole number without a format as qlonglong, a date as QDate or QDateTime),
    // invalid otherwise; and how long the leading label ("KASA : ") is.
    QVariant value;
    qsizetype labelLength = 0;
};

class ReportEvaluator : public EvalContext
{
public:
    ReportEvaluator(const ReportDefinition& definition, const QHash<QString, ReportDataSet*>& dataSets,
                    const QDateTime& now);

    // Where the preparation is: what Page#, TotalPages# and Line# read, and the band printed.
    int page = 0;
    int totalPages = 0;
    int line = 0;
    const Band* band = nullptr;
    std::function<QVariant(const Node&)> aggregates;

    ReportDataSet* dataSet(const QString& name) const { return m_dataSets.value(name.toLower()); }
    ReportDataSet* rowDataSet() const { return m_rowDataSet; }
    int row() const { return m_row; }

    // Inside a master band (and its groups) fields read the walked row.
    class RowScope
    {
    public:
        RowScope(ReportEvaluator& e, ReportDataSet* dataSet, int row);
        ~RowScope();
        RowScope(const RowScope&) = delete;
        RowScope& operator=(const RowScope&) = delete;

    private:
        ReportEvaluator& m_e;
        ReportDataSet* m_dataSet;
        int m_row;
    };

    // Checks every expression of the template against the data sets and variables before
    // anything is laid out; 'onAggregate' is told each aggregate with its master band.
    void checkAll(const std::function<void(const Node&, const Band&)>& onAggregate);
    bool usesTotalPages() const { return m_usesTotalPages; }

    // A failure, with the template, the place and what went wrong.
    [[noreturn]] void fail(const QString& where, const QString& what) const;

    QVariant value(const Node& expression, const QString& where);
    TextValue text(const ReportObject& object, const QString& where);
    bool printIf(const Node* expression, const QString& where);

    // EvalContext
    QVariant field(const Node& node) override;
    QVariant variable(const Node& node) override;
    QVariant aggregate(const Node& node) override;
    QVariant special(Special which) override;

private:
    struct VariableState
    {
        QString name;
        QString expression;
        std::shared_ptr<Node> parsed;
        bool busy = false;
        bool checked = false;
    };

    void check(const Node& root, const QString& where, const std::function<void(const Node&, const Band&)>& onAggregate);
    // The number and date formats that apply: the object's own, else its field's.
    std::pair<QString, QString> formats(const ReportObject& o, const Node& expression) const;
    QString format(const ReportObject& o, const Node& expression, const QVariant& value) const;
    QVariant typedValue(const ReportObject& o, const Node& expression, const QVariant& value) const;

    const ReportDefinition& m_def;
    QHash<QString, ReportDataSet*> m_dataSets;
    QDateTime m_now;
    QHash<QString, VariableState> m_variables;
    bool m_usesTotalPages = false;
    ReportDataSet* m_rowDataSet = nullptr;
    int m_row = -1;
};

} // namespace report
