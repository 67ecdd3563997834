/*
 * Reads a report template from XML into a ReportDefinition: a <report> root with variables and a
 * single <page>, whose bands hold text, line and picture objects. Reader walks the stream once,
 * front to back, reading each element's attributes before its text. It refuses attributes not in
 * the per-element lists, malformed numbers, colours and flags, unknown elements and too many
 * elements, each by throwing ReportError with the origin and line. Once all bands are read,
 * bindBands links headers and footers to a master data band. Free functions open files, check size
 * and UTF-8 first, and map font families and band type names for the rest of the program.
 */
#include "printing/ReportTemplate.h"

#include "printing/ReportError.h"
#include "printing/ReportFormat.h"
#include "printing/TemplateChecks.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QHash>
#include <QXmlStreamReader>

namespace report {

namespace {

struct BandTypeName { BandType type; const char* name; };
// The order here is the order bandTypes returns, and the names are matched case-insensitively when
// reading.
const BandTypeName kBandTypes[] = {
    {BandType::ReportTitle, "ReportTitle"}, {BandType::PageHeader, "PageHeader"},
    {BandType::ColumnHeader, "ColumnHeader"}, {BandType::CarryHeader, "CarryHeader"},
    {BandType::GroupHeader, "GroupHeader"}, {BandType::MasterData, "MasterData"},
    {BandType::GroupFooter, "GroupFooter"}, {BandType::CarryFooter, "CarryFooter"},
    {BandType::Footer, "Footer"}, {BandType::PageFooter, "PageFooter"}, {BandType::Summary, "Summary"},
};

// The attributes each element may carry; anything else is a misspelling that would silently
// change the printout, so the reader refuses it.
const QStringList kReportAttrs{"name", "title"};
// templateAttributes hands these lists out, so what the reader accepts and what it lists stay the
// same.
const QStringList kVariableAttrs{"name", "category"};
const QStringList kPageAttrs{"paper", "width", "height", "orientation", "margins", "left", "top", "right",
                             "bottom", "font", "fontSize"};
const QStringList kBandAttrs{"type", "name", "height", "dataset", "master", "condition", "sortBy", "stretch",
                             "repeat", "printOnFirstPage", "printOnLastPage", "printIfEmpty", "printIf"};
const QStringList kObjectAttrs{"name", "left", "top", "width", "height", "frameWidth", "lineWidth", "frameColor",
                               "lineColor", "frameStyle", "lineStyle", "printIf"};
const QStringList kTextAttrs{"font", "size", "bold", "italic", "underline", "color", "align", "valign", "wrap",
                             "frame", "fill", "numberFormat", "dateFormat", "csv"};
const QStringList kPictureAttrs{"file", "keepAspect"};

class Reader
{
public:
    Reader(const QByteArray& xml, const QString& origin, const QString& folder)
        : m_xml(xml), m_origin(origin), m_folder(folder) {}

    std::unique_ptr<ReportDefinition> read()
    {
        auto def = std::make_unique<ReportDefinition>();
        def->origin = m_origin;
        // readNextStartElement returns false both for malformed XML and for a document with no
        // element, so the parser's own error is reported first.
        if (!m_xml.readNextStartElement()) {
            failOnXmlError();
            fail(QStringLiteral("kök öğe <report> değil"));
        }
        if (m_xml.name() != QLatin1String("report"))
            fail(QStringLiteral("kök öğe <report> değil"));
        checkAttributes(QStringLiteral("<report>"), {&kReportAttrs});
        def->name = attr("name");
        def->title = attr("title");
        bool sawPage = false;
        // Each child of <report> is either a variable or the page; anything else stops the read.
        while (m_xml.readNextStartElement()) {
            const auto n = m_xml.name();
            if (n == QLatin1String("variable")) {
                countElement();
                checkAttributes(QStringLiteral("<variable>"), {&kVariableAttrs});
                Variable v;
                v.name = attr("name");
                v.category = attr("category");
                if (v.name.isEmpty())
                    fail(QStringLiteral("değişkenin adı yok"));
                // The expression is the element's text; reading it ends the element, so the
                // attributes above have to be read first.
                v.expression = m_xml.readElementText();
                def->variables.push_back(v);
            } else if (n == QLatin1String("page")) {
                if (sawPage)
                    fail(QStringLiteral("bir şablonda tek <page> olur"));
                sawPage = true;
                readPage(*def);
            } else {
                unknownElement(QStringLiteral("<report>"));
            }
        }
        // The loop also stops on a parse error, which would otherwise pass as the end of the
        // document.
        failOnXmlError();
        if (!sawPage)
            fail(QStringLiteral("<page> öğesi yok"));
        // Binding runs after every band is read, because an implicit master may come after the
        // band that needs it.
        bindBands(*def);
        return def;
    }

private:
    [[noreturn]] void fail(const QString& what)
    {
        // Every failure names the origin and the reader's current line, so the message points at
        // the element being read.
        throw ReportError(QStringLiteral("Rapor şablonu okunamadı: %1 (satır %2): %3")
                              .arg(m_origin).arg(m_xml.lineNumber()).arg(what));
    }

    void failOnXmlError()
    {
        if (m_xml.hasError())
            fail(xmlErrorText(m_xml));
    }

    // Bands, objects and variables together; a file far beyond any real template is refused
    // before it costs minutes and gigabytes.
    void countElement()
    {
        // One counter covers the whole file, so many small bands cannot get round the limit that a
        // single band would hit.
        if (++m_elements > kMaxTemplateElements)
            fail(QStringLiteral("şablonda %1 bant, nesne ve değişkenden fazlası olamaz").arg(kMaxTemplateElements));
    }

    [[noreturn]] void unknownElement(const QString& parent)
    {
        fail(QStringLiteral("%1 içinde bilinmeyen öğe <%2>").arg(parent, m_xml.name().toString()));
    }

    void checkAttributes(const QString& owner, std::initializer_list<const QStringList*> allowed)
    {
        for (const QXmlStreamAttribute& a : m_xml.attributes()) {
            const QString name = a.name().toString();
            // Attributes in a namespace are let through without checking.
            if (!a.namespaceUri().isEmpty())
                continue;
            bool known = false;
            for (const QStringList* list : allowed)
                known = known || list->contains(name);
            if (!known)
                fail(QStringLiteral("%1: bilinmeyen özellik \"%2\"").arg(owner, name));
        }
    }

    QString attr(const char* name) const { return m_xml.attributes().value(QLatin1String(name)).toString(); }
    bool has(const char* name) const { return m_xml.attributes().hasAttribute(QLatin1String(name)); }

    double number(const char* name, double fallback)
    {
        if (!has(name))
            return fallback;
        bool ok = false;
        // A comma is taken as the decimal point and surrounding spaces are dropped, so "12,5"
        // reads as 12.5; an attribute that is present but empty fails instead of falling back.
        const double v = attr(name).trimmed().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(&ok);
        if (!ok)
            fail(QStringLiteral("\"%1\" özelliği sayı değil: %2").arg(QLatin1String(name), attr(name)));
        return v;
    }

    bool flag(const char* name, bool fallback)
    {
        if (!has(name))
            return fallback;
        const QString v = attr(name).trimmed().toLower();
        // Case-insensitive; only these six spellings are accepted, and anything else fails.
        if (v == QLatin1String("true") || v == QLatin1String("1") || v == QLatin1String("evet"))
            return true;
        if (v == QLatin1String("false") || v == QLatin1String("0") || v == QLatin1String("hayır"))
            return false;
        fail(QStringLiteral("\"%1\" özelliği true ya da false olmalı").arg(QLatin1String(name)));
    }

    QColor color(const char* name, const QColor& fallback)
    {
        if (!has(name))
            return fallback;
        const QString v = attr(name).trimmed();
        // An empty value or "none" gives an invalid colour, which the renderer treats as no frame
        // or no fill.
        if (v.isEmpty() || v.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
            return QColor();
        const QStringList rgb = v.split(QLatin1Char(','));
        // "r,g,b" is tried first; if it does not give a valid colour, the text goes to
        // QColor::fromString, which takes colour names and hex forms.
        if (rgb.size() == 3) {
            bool a = false, b = false, c = false;
            QColor col(rgb[0].trimmed().toInt(&a), rgb[1].trimmed().toInt(&b), rgb[2].trimmed().toInt(&c));
            if (a && b && c && col.isValid())
                return col;
        }
        QColor col = QColor::fromString(v);
        if (!col.isValid())
            fail(QStringLiteral("renk okunamadı: %1").arg(v));
        return col;
    }

    void readPage(ReportDefinition& def)
    {
        checkAttributes(QStringLiteral("<page>"), {&kPageAttrs});
        PageSettings& p = def.page;
        const QString paper = attr("paper").toUpper();
        // Without a paper attribute the page is A4; width and height then override the paper's
        // sides.
        QSizeF size(210, 297);
        if (paper == QLatin1String("A5"))
            size = QSizeF(148, 210);
        else if (paper == QLatin1String("A3"))
            size = QSizeF(297, 420);
        else if (paper == QLatin1String("LETTER"))
            size = QSizeF(215.9, 279.4);
        else if (!paper.isEmpty() && paper != QLatin1String("A4"))
            fail(QStringLiteral("bilinmeyen kâğıt: %1").arg(attr("paper")));
        size.setWidth(number("width", size.width()));
        size.setHeight(number("height", size.height()));
        const QString orientation = attr("orientation").toLower();
        p.landscape = orientation == QLatin1String("landscape") || orientation == QLatin1String("yatay");
        // The sides are swapped to match the orientation: A4 in landscape is stored as 297×210,
        // which pageLayoutFor turns back to portrait with a Landscape flag.
        if (p.landscape != (size.width() > size.height()))
            size.transpose();
        p.size = size;
        // "margins" sets all four sides, defaulting to 10 mm, and each side's own attribute
        // overrides it.
        const double all = number("margins", 10);
        p.margins = QMarginsF(number("left", all), number("top", all), number("right", all), number("bottom", all));
        def.defaultFont.family = has("font") ? attr("font") : def.defaultFont.family;
        def.defaultFont.size = number("fontSize", def.defaultFont.size);
        // Kept for readText, which starts every text object from the page's font.
        m_pageFont = def.defaultFont;

        QHash<QString, int> counters;
        while (m_xml.readNextStartElement()) {
            if (m_xml.name() != QLatin1String("band"))
                unknownElement(QStringLiteral("<page>"));
            countElement();
            auto band = std::make_unique<Band>();
            const QString type = attr("type");
            bool known = false;
            for (const auto& t : kBandTypes) {
                if (type.compare(QLatin1String(t.name), Qt::CaseInsensitive) == 0) {
                    band->type = t.type;
                    known = true;
                }
            }
            if (!known)
                fail(QStringLiteral("bilinmeyen bant türü: %1").arg(type));
            const QString typeName = bandTypeName(band->type);
            // Unnamed bands are numbered per type, and named bands count too: after a named master
            // band, an unnamed one becomes "MasterData2".
            band->name = has("name") ? attr("name") : typeName + QString::number(counters[typeName] + 1);
            counters[typeName] += 1;
            // Attributes are checked after the name is settled so that the message can name the
            // band.
            checkAttributes(QStringLiteral("%1 bandı").arg(band->name), {&kBandAttrs});
            // findBand compares names case-insensitively, so "Data" and "data" count as a
            // duplicate.
            if (def.findBand(band->name))
                fail(QStringLiteral("iki bant aynı adı taşıyor: %1").arg(band->name));
            band->height = number("height", 0);
            band->dataSet = attr("dataset");
            band->master = attr("master");
            band->condition = attr("condition");
            band->sortBy = attr("sortBy");
            band->stretch = flag("stretch", false);
            // Only column headers repeat on each new page unless the template says otherwise.
            band->repeatOnNewPage = flag("repeat", band->type == BandType::ColumnHeader);
            band->printOnFirstPage = flag("printOnFirstPage", true);
            band->printOnLastPage = flag("printOnLastPage", true);
            band->printIfEmpty = flag("printIfEmpty", true);
            band->printIf = attr("printIf");
            if (band->type == BandType::MasterData && band->dataSet.isEmpty())
                fail(QStringLiteral("%1 bandının veri kümesi (dataset) yok").arg(band->name));
            if (band->type == BandType::GroupHeader && band->condition.isEmpty())
                fail(QStringLiteral("%1 bandının koşulu (condition) yok").arg(band->name));
            // Empty expressions give null nodes, and a syntax error is reported under the band's
            // name.
            band->conditionExpr = parse(band->condition, QStringLiteral("%1 bandı").arg(band->name));
            band->sortExpr = parse(band->sortBy, QStringLiteral("%1 bandı").arg(band->name));
            band->printIfExpr = parse(band->printIf, QStringLiteral("%1 bandı").arg(band->name));
            readObjects(*band);
            def.bands.push_back(std::move(band));
        }
    }

    NodePtr parse(const QString& expr, const QString& owner)
    {
        if (expr.trimmed().isEmpty())
            return nullptr;
        try {
            return parseExpression(expr);
        } catch (const ReportError& e) {
            fail(owner + QStringLiteral(": ") + e.text());
        }
    }

    void readObjects(Band& band)
    {
        int counter = 0;
        while (m_xml.readNextStartElement()) {
            const auto n = m_xml.name();
            // unknownElement throws, so the kind is always set once past the chain.
            auto obj = std::make_unique<ReportObject>();
            if (n == QLatin1String("text"))
                obj->kind = ReportObject::Kind::Text;
            else if (n == QLatin1String("line"))
                obj->kind = ReportObject::Kind::Line;
            else if (n == QLatin1String("picture"))
                obj->kind = ReportObject::Kind::Picture;
            else
                unknownElement(QStringLiteral("%1 bandı").arg(band.name));
            countElement();
            ++counter;
            // An unnamed object is named after its band and its position among the band's objects,
            // e.g. "MasterData1.3".
            obj->name = has("name") ? attr("name") : QStringLiteral("%1.%2").arg(band.name).arg(counter);
            const QString owner = QStringLiteral("%1 bandı, %2 nesnesi").arg(band.name, obj->name);
            if (obj->kind == ReportObject::Kind::Text)
                checkAttributes(owner, {&kObjectAttrs, &kTextAttrs});
            else if (obj->kind == ReportObject::Kind::Picture)
                checkAttributes(owner, {&kObjectAttrs, &kPictureAttrs});
            else
                checkAttributes(owner, {&kObjectAttrs});
            obj->rect = QRectF(number("left", 0), number("top", 0), number("width", 0), number("height", 0));
            // frameWidth wins over lineWidth, and both default to 0.2; lineColor and lineStyle
            // stand in the same way for frameColor and frameStyle.
            obj->frameWidth = number("frameWidth", has("lineWidth") ? number("lineWidth", 0.2) : 0.2);
            obj->frameColor = color(has("frameColor") ? "frameColor" : "lineColor", Qt::black);
            const QString style = attr(has("frameStyle") ? "frameStyle" : "lineStyle").toLower();
            // Any style other than dash or dot, including an unknown one, gives a solid line.
            obj->frameStyle = style == QLatin1String("dash") ? Qt::DashLine
                : style == QLatin1String("dot") ? Qt::DotLine : Qt::SolidLine;
            obj->printIf = attr("printIf");
            obj->printIfExpr = parse(obj->printIf, owner);
            if (obj->kind == ReportObject::Kind::Text)
                readText(*obj, owner);
            else if (obj->kind == ReportObject::Kind::Picture)
                readPicture(*obj);
            else
                m_xml.skipCurrentElement();
            band.objects.push_back(std::move(obj));
        }
    }

    void readText(ReportObject& o, const QString& owner)
    {
        // Unlike bold, italic and colour, which start from fixed defaults, the family and size
        // start from the page's font.
        o.fontSpec = m_pageFont;
        if (has("font"))
            o.fontSpec.family = attr("font");
        o.fontSpec.size = number("size", o.fontSpec.size);
        o.fontSpec.bold = flag("bold", false);
        o.fontSpec.italic = flag("italic", false);
        o.fontSpec.underline = flag("underline", false);
        o.fontSpec.color = color("color", Qt::black);
        o.font = makeFont(o.fontSpec);
        const QString align = attr("align").toLower();
        o.hAlign = align == QLatin1String("center") ? Qt::AlignHCenter
            : align == QLatin1String("right") ? Qt::AlignRight : Qt::AlignLeft;
        // An unknown horizontal alignment fails, whereas an unknown valign silently means top.
        if (!align.isEmpty() && align != QLatin1String("left") && align != QLatin1String("center")
            && align != QLatin1String("right"))
            fail(QStringLiteral("align left, center ya da right olur: %1").arg(align));
        const QString valign = attr("valign").toLower();
        o.vAlign = valign == QLatin1String("center") ? Qt::AlignVCenter
            : valign == QLatin1String("bottom") ? Qt::AlignBottom : Qt::AlignTop;
        o.wordWrap = flag("wrap", false);
        const QString frame = attr("frame").toLower();
        for (const QString& side : frame.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
            if (side == QLatin1String("all"))
                o.frameSides = 15;
            else if (side == QLatin1String("left"))
                o.frameSides |= int(Side::Left);
            else if (side == QLatin1String("top"))
                o.frameSides |= int(Side::Top);
            else if (side == QLatin1String("right"))
                o.frameSides |= int(Side::Right);
            else if (side == QLatin1String("bottom"))
                o.frameSides |= int(Side::Bottom);
            else if (side != QLatin1String("none"))
                fail(QStringLiteral("bilinmeyen çerçeve kenarı: %1").arg(side));
        }
        o.fill = color("fill", QColor());
        o.numberFormat = attr("numberFormat");
        // The number format is checked here so that a bad format fails on reading rather than on
        // printing.
        if (const QString problem = reportformat::numberFormatProblem(o.numberFormat); !problem.isEmpty())
            fail(owner + QStringLiteral(": ") + problem);
        o.dateFormat = attr("dateFormat");
        o.csvColumn = attr("csv");
        // The text is read last, since reading it consumes the element and its attributes with it.
        o.text = m_xml.readElementText();
        try {
            o.parsed = parseText(o.text);
        } catch (const ReportError& e) {
            fail(owner + QStringLiteral(": ") + e.text());
        }
    }

    void readPicture(ReportObject& o)
    {
        o.keepAspect = flag("keepAspect", true);
        const QString file = attr("file");
        const QString data = m_xml.readElementText().trimmed();
        // Inline base64 content wins over the file attribute, and the file name is kept only when
        // there is no inline data.
        o.file = data.isEmpty() ? file : QString();
        if (!data.isEmpty())
            o.image.loadFromData(QByteArray::fromBase64(data.toLatin1()));
        else if (!file.isEmpty()) {
            // A relative path is taken from the template's folder, so a template can be opened
            // from any working directory.
            const QString path = QFileInfo(file).isAbsolute() ? file : QDir(m_folder).filePath(file);
            o.image.load(path);
        }
    }

    // Headers, groups and footers belong to a master band: the one named, or else the next
    // master for the bands above it and the previous one for the bands below it.
    void bindBands(ReportDefinition& def)
    {
        const auto& bands = def.bands;
        for (size_t i = 0; i < bands.size(); ++i) {
            Band& b = *bands[i];
            const bool before = b.type == BandType::ColumnHeader || b.type == BandType::GroupHeader
                || b.type == BandType::CarryHeader;
            const bool after = b.type == BandType::GroupFooter || b.type == BandType::Footer
                || b.type == BandType::CarryFooter;
            if (!before && !after)
                continue;
            // An explicit master has to name a MasterData band (case-insensitively); it is used as
            // given.
            if (!b.master.isEmpty()) {
                const Band* m = def.findBand(b.master);
                if (!m || m->type != BandType::MasterData)
                    throw ReportError(QStringLiteral("Rapor şablonu okunamadı: %1: %2 bandının ana bandı %3 yok")
                                          .arg(m_origin, b.name, b.master));
                continue;
            }
            auto search = [&](bool forward) -> QString {
                if (forward) {
                    for (size_t j = i + 1; j < bands.size(); ++j)
                        if (bands[j]->type == BandType::MasterData)
                            return bands[j]->name;
                } else {
                    // Walks backwards from the band just above this one down to the first band.
                    for (size_t j = i; j-- > 0;)
                        if (bands[j]->type == BandType::MasterData)
                            return bands[j]->name;
                }
                return {};
            };
            b.masterImplicit = true;
            // Headers look forward first and footers backward first, each falling back to the
            // other side: for PageHeader, ColumnHeader, MasterData A, Footer, MasterData B and
            // GroupFooter, the header and the footer bind to A and the group footer to B.
            b.master = search(before);
            if (b.master.isEmpty())
                b.master = search(!before);
            if (b.master.isEmpty())
                throw ReportError(QStringLiteral("Rapor şablonu okunamadı: %1: %2 bandının bağlı olduğu veri bandı yok")
                                      .arg(m_origin, b.name));
        }
    }

    QXmlStreamReader m_xml;
    QString m_origin;
    QString m_folder;
    FontSpec m_pageFont;
    int m_elements = 0;
};

} // namespace

const Band* ReportDefinition::findBand(const QString& name) const
{
    // A linear, case-insensitive search; the first band with the name wins.
    for (const auto& b : bands)
        if (b->name.compare(name, Qt::CaseInsensitive) == 0)
            return b.get();
    return nullptr;
}

std::unique_ptr<ReportDefinition> readTemplate(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Rapor şablonu açılamadı: %1 (%2)").arg(path, f.errorString()));
    // The size is checked before readAll so that an oversized file is never loaded into memory.
    checkTemplateSize(f.size(), path);
    // Pictures with relative paths are looked up in the template file's absolute folder.
    return readTemplateXml(f.readAll(), path, QFileInfo(path).absolutePath());
}

std::unique_ptr<ReportDefinition> readTemplateXml(const QByteArray& xml, const QString& origin,
                                                  const QString& folder)
{
    // Checked again here because templates may arrive as bytes without going through readTemplate.
    checkTemplateSize(xml.size(), origin);
    if (const auto bad = firstInvalidUtf8(xml))
        throw ReportError(QStringLiteral("Rapor şablonu okunamadı: %1 (satır %2): dosya UTF-8 değil (%3. baytta geçersiz karakter)")
                              .arg(origin, QString::number(xml.left(*bad).count('\n') + 1), QString::number(*bad + 1)));
    return Reader(xml, origin, folder).read();
}

QString resolveFontFamily(const QString& family)
{
    // Results are cached by lower-case family, so each spelling is looked up in the font database
    // only once.
    static QHash<QString, QString> cache;
    const QString key = family.toLower();
    if (auto it = cache.constFind(key); it != cache.constEnd())
        return *it;
    QStringList candidates{family};
    static const QStringList sans{QStringLiteral("Liberation Sans"), QStringLiteral("Arimo"),
                                  QStringLiteral("DejaVu Sans")};
    static const QStringList serif{QStringLiteral("Liberation Serif"), QStringLiteral("Tinos"),
                                   QStringLiteral("DejaVu Serif")};
    static const QStringList mono{QStringLiteral("Liberation Mono"), QStringLiteral("Cousine"),
                                  QStringLiteral("DejaVu Sans Mono")};
    if (key.contains(QLatin1String("times")) || (key.contains(QLatin1String("serif")) && !key.contains(QLatin1String("sans"))))
        candidates += serif;
    else if (key.contains(QLatin1String("courier")) || key.contains(QLatin1String("mono")))
        candidates += mono;
    candidates += sans;
    QString chosen = QStringLiteral("DejaVu Sans");
    for (const QString& c : candidates) {
        if (QFontDatabase::hasFamily(c)) {
            chosen = c;
            break;
        }
    }
    cache.insert(key, chosen);
    return chosen;
}

QFont makeFont(const FontSpec& spec)
{
    QFont f(resolveFontFamily(spec.family));
    // A size of zero or less falls back to 10 points.
    f.setPointSizeF(spec.size > 0 ? spec.size : 10);
    f.setBold(spec.bold);
    f.setItalic(spec.italic);
    f.setUnderline(spec.underline);
    // Unhinted outlines scale linearly, so a text measures the same on every device.
    f.setHintingPreference(QFont::PreferNoHinting);
    // Kerning is off and outline fonts are preferred for the same reason: widths then add up the
    // same on screen, in PDF and on paper.
    f.setKerning(false);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

QList<BandType> bandTypes()
{
    QList<BandType> out;
    for (const auto& t : kBandTypes)
        out << t.type;
    return out;
}

QStringList templateAttributes(const QString& element)
{
    if (element == QLatin1String("report"))
        return kReportAttrs;
    if (element == QLatin1String("variable"))
        return kVariableAttrs;
    if (element == QLatin1String("page"))
        return kPageAttrs;
    if (element == QLatin1String("band"))
        return kBandAttrs;
    if (element == QLatin1String("text"))
        return kObjectAttrs + kTextAttrs;
    if (element == QLatin1String("picture"))
        return kObjectAttrs + kPictureAttrs;
    if (element == QLatin1String("line"))
        return kObjectAttrs;
    // Unknown elements get an empty list.
    return {};
}

QString bandTypeName(BandType type)
{
    for (const auto& t : kBandTypes)
        if (t.type == type)
            return QLatin1String(t.name);
    // A type missing from the table gives an empty name.
    return {};
}

} // namespace report
