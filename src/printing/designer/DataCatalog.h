#pragma once

#include <QList>
#include <optional>
#include <QString>
#include <QStringList>

namespace report {
class Report;
}

// What the designer's data tree offers: the report's data sets with the fields a template may
// use, its variables and the engine's functions.
namespace report::design {

struct CatalogDataSet
{
    QString name;
    QStringList fields;
};

struct CatalogFunction
{
    QString text;         // inserted as written
    QString description;  // shown beside it
};

// The fields of a data set as the designer lists them (some are kept from the list).
QStringList designerFields(const QString& dataSet, const QStringList& fields);
QList<CatalogDataSet> designerDataSets(const Report& report);
QList<CatalogFunction> engineFunctions();
// Why a text with [expressions] would not read, and the character at fault (from 0).
struct TextProblem
{
    int position = 0;
    QString message;
};
std::optional<TextProblem> textProblem(const QString& text);

// The expression of a field as a text object prints it: [DataSet."Field"].
QString fieldText(const QString& dataSet, const QString& field);

} // namespace report::design
