#pragma once

#include "printing/Expression.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QMarginsF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

// The model of a report template: a page with bands, each band with its objects. All sizes and
// positions are in millimetres; a band's objects are placed from the band's top left corner.
namespace report {

struct PageSettings
{
    QSizeF size{210, 297};          // paper size as printed (after the orientation)
    bool landscape = false;
    QMarginsF margins{10, 10, 10, 10};

    double printableWidth() const { return size.width() - margins.left() - margins.right(); }
    bool operator==(const PageSettings&) const = default;
};

struct FontSpec
{
    QString family = QStringLiteral("Arial");
    double size = 10;  // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    QColor color = Qt::black;
};

enum class Side { Left = 1, Top = 2, Right = 4, Bottom = 8 };

struct ReportObject
{
    enum class Kind { Text, Line, Picture };

    Kind kind = Kind::Text;
    QString name;
    QRectF rect;  // in the band; a line runs from the top left to the bottom right corner

    // Text
    QString text;
    ParsedText parsed;
    FontSpec fontSpec;
    QFont font;  // resolved at load time for this machine
    Qt::Alignment hAlign = Qt::AlignLeft;
    Qt::Alignment vAlign = Qt::AlignTop;
    bool wordWrap = false;
    int frameSides = 0;  // Side bits
    QColor frameColor = Qt::black;
    double frameWidth = 0.2;  // mm; also the width of a line object
    Qt::PenStyle frameStyle = Qt::SolidLine;
    QColor fill;              // invalid: no fill
    QString numberFormat;     // e.g. "%2.2n", "###,###,##0.00"
    QString dateFormat;       // e.g. "dd.mm.yyyy"
    QString printIf;
    NodePtr printIfExpr;
    QString csvColumn;        // a report without data rows exports these objects as its one record

    // Picture
    QString file;  // as written, beside the template; empty when the picture is embedded
    QImage image;
    bool keepAspect = true;
};

enum class BandType {
    ReportTitle, PageHeader, ColumnHeader, CarryHeader, GroupHeader, MasterData,
    GroupFooter, CarryFooter, Footer, PageFooter, Summary
};

struct Band
{
    BandType type = BandType::MasterData;
    QString name;
    double height = 0;
    QString dataSet;     // MasterData: the data set it walks
    QString sortBy;      // MasterData: rows printed in the order of this key (stable)
    NodePtr sortExpr;
    QString master;      // headers, groups, footers, carry bands: the master band they belong to
    bool masterImplicit = false;  // found by position, not named in the template
    QString condition;   // GroupHeader: rows with the same value form a group
    NodePtr conditionExpr;
    bool stretch = false;          // grows to fit word-wrapped texts
    bool repeatOnNewPage = true;   // ColumnHeader, GroupHeader
    bool printOnFirstPage = true;  // PageHeader, PageFooter
    bool printOnLastPage = true;   // PageFooter
    bool printIfEmpty = true;      // MasterData: headers and footers even without rows
    QString printIf;
    NodePtr printIfExpr;
    std::vector<std::unique_ptr<ReportObject>> objects;
};

struct Variable
{
    QString name;
    QString expression;
    QString category;
};

struct ReportDefinition
{
    QString origin;  // the template file (or what stands for it), named in every message
    QString name;
    QString title;
    PageSettings page;
    FontSpec defaultFont;
    std::vector<Variable> variables;
    std::vector<std::unique_ptr<Band>> bands;

    const Band* findBand(const QString& name) const;
};

// Reads a template file. Throws ReportError with the file name and line on a malformed file.
std::unique_ptr<ReportDefinition> readTemplate(const QString& path);
// Reads a template from XML text; 'origin' names it in messages and 'folder' resolves pictures.
std::unique_ptr<ReportDefinition> readTemplateXml(const QByteArray& xml, const QString& origin,
                                                  const QString& folder = QString());

// The font used for a family on this machine: the family when present, a metric-compatible
// or at least similar font otherwise (Turkish glyphs are always there).
QString resolveFontFamily(const QString& family);
QFont makeFont(const FontSpec& spec);

QString bandTypeName(BandType type);
// Every band type, in the order a page lays them out.
QList<BandType> bandTypes();
// The attributes an element of the template format may carry ("report", "variable", "page",
// "band", "text", "line", "picture"), as the reader accepts them.
QStringList templateAttributes(const QString& element);

} // namespace report
