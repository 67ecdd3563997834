/*
 * Supplies the designer's data tree and checks. It gives the field list of each report data set
 * and a fixed list of engine functions with Turkish descriptions. It also builds the bracketed
 * text of a field and checks a text's expressions, reporting where parsing failed.
 */
#include "printing/designer/DataCatalog.h"

#include "printing/Expression.h"
#include "printing/Report.h"

namespace report::design {

QStringList designerFields(const QString& dataSet, const QStringList& fields)
{
    // The incoming ledger's keys and its always-empty outgoing column are not for printing.
    static const QStringList hiddenInLedger{QStringLiteral("KasaHareketKodu"), QStringLiteral("KasaKodu"),
                                            QStringLiteral("IslemKodu"), QStringLiteral("Cikan")};
    // Only this one data set, matched case-insensitively, has fields hidden; any other list is
    // returned as given.
    if (dataSet.compare(QLatin1String("FrKasaDefterGiren"), Qt::CaseInsensitive) != 0)
        return fields;
    QStringList out;
    for (const QString& f : fields)
        if (!hiddenInLedger.contains(f, Qt::CaseInsensitive))
            out << f;
    return out;
}

QList<CatalogDataSet> designerDataSets(const Report& report)
{
    QList<CatalogDataSet> out;
    // One entry per name the report lists, in that order, each with that set's fields filtered as
    // above.
    for (const QString& name : report.dataSetNames())
        out.append({name, designerFields(name, report.dataSet(name)->fieldNames())});
    return out;
}

QList<CatalogFunction> engineFunctions()
{
    // Converts from UTF-8 so the Turkish characters in the literals survive.
    auto f = [](const char* text, const char* description) {
        return CatalogFunction{QString::fromUtf8(text), QString::fromUtf8(description)};
    };
    return {
        f("SUM(<VeriKümesi.\"Alan\">,MasterData1)", "toplam; üçüncü değer 2: yürüyen toplam"),
        f("COUNT(MasterData1)", "satır sayısı"),
        f("MIN(<VeriKümesi.\"Alan\">,MasterData1)", "en küçük"),
        f("MAX(<VeriKümesi.\"Alan\">,MasterData1)", "en büyük"),
        f("AVG(<VeriKümesi.\"Alan\">,MasterData1)", "ortalama"),
        f("IIF(koşul, evet, hayır)", "koşula göre iki değerden biri"),
        f("FormatFloat('###,##0.00', x)", "sayıyı biçimle yazar"),
        f("FormatDateTime('dd.mm.yyyy', Date)", "tarihi biçimle yazar"),
        f("UpperCase(x)", "büyük harf"),
        f("LowerCase(x)", "küçük harf"),
        f("Trim(x)", "baştaki ve sondaki boşluklar atılır"),
        f("Abs(x)", "mutlak değer"),
        f("Round(x)", "tam sayıya yuvarlar"),
        f("Page#", "sayfa numarası"),
        f("TotalPages#", "sayfa sayısı"),
        f("Line#", "satır sıra numarası"),
        f("Date", "bugünün tarihi"),
        f("Time", "şimdiki saat"),
        f("Now", "tarih ve saat"),
    };
}

std::optional<TextProblem> textProblem(const QString& text)
{
    // Only ExpressionError is turned into a problem. A text that parses gives nothing, and any
    // other exception leaves this function.
    try {
        parseText(text);
    } catch (const ExpressionError& e) {
        return TextProblem{e.position(), e.text()};
    }
    return std::nullopt;
}

QString fieldText(const QString& dataSet, const QString& field)
{
    // A set "A" and field "B" give [A."B"]; names are inserted as given, without escaping.
    return QStringLiteral("[%1.\"%2\"]").arg(dataSet, field);
}

} // namespace report::design
