/*
 * Turns a ReportDefinition into an XmlElement tree and that tree into indented XML bytes.
 * templateTree builds the report element, its variables, and one page element holding each band
 * with that band's objects; writeXml then walks the tree. Most attributes are written only when
 * they differ from a default. setAttribute drops any empty value, so callers pass strings that may
 * be empty and the element simply omits them.
 */
#include "printing/TemplateWriter.h"

#include <QBuffer>
#include <QXmlStreamWriter>
#include <cmath>

namespace report {

// Searches in insertion order and returns the first match; a missing key gives an empty string,
// the same as an attribute set to nothing.
QString XmlElement::attribute(const QString& key) const
{
    for (const auto& [k, v] : attributes)
        if (k == key)
            return v;
    return {};
}

bool XmlElement::hasAttribute(const QString& key) const
{
    for (const auto& a : attributes)
        if (a.first == key)
            return true;
    return false;
}

// An existing key keeps its place and only its value changes, so rewriting a tree does not reorder
// attributes; an empty value removes the key, and a new key with an empty value is never added.
void XmlElement::setAttribute(const QString& key, const QString& value)
{
    for (qsizetype i = 0; i < attributes.size(); ++i) {
        if (attributes[i].first != key)
            continue;
        if (value.isEmpty())
            attributes.removeAt(i);
        else
            attributes[i].second = value;
        return;
    }
    if (!value.isEmpty())
        attributes.append({key, value});
}

// Rounds to hundredths, then strips trailing zeros and a bare point: 12.5 gives "12.50", then
// "12.5"; 20 gives "20.00", then "20.", then "20". The loop stops at the point, so zeros before it
// stay.
QString millimetres(double mm)
{
    QString s = QString::number(std::round(mm * 100) / 100, 'f', 2);
    while (s.endsWith(QLatin1Char('0')))
        s.chop(1);
    if (s.endsWith(QLatin1Char('.')))
        s.chop(1);
    // A tiny negative such as -0.001 rounds to "-0.00" and strips to "-0", which is written as
    // "0".
    return s == QLatin1String("-0") ? QStringLiteral("0") : s;
}

namespace {

QString flag(bool on)
{
    return on ? QStringLiteral("true") : QStringLiteral("false");
}

// An invalid colour is written "none", a colour with any transparency as "#AARRGGBB", and an
// opaque one as decimal components, e.g. pure red as "255,0,0".
QString colorText(const QColor& c)
{
    if (!c.isValid())
        return QStringLiteral("none");
    if (c.alpha() != 255)
        return c.name(QColor::HexArgb);
    return QStringLiteral("%1,%2,%3").arg(c.red()).arg(c.green()).arg(c.blue());
}

// Sides equal to 15 are written "all". Otherwise each Side bit present is named in the order left,
// top, right, bottom. No bits give an empty string, which setAttribute leaves out.
QString frameText(int sides)
{
    if (sides == 15)
        return QStringLiteral("all");
    QStringList out;
    static const struct { Side side; const char* name; } names[] = {
        {Side::Left, "left"}, {Side::Top, "top"}, {Side::Right, "right"}, {Side::Bottom, "bottom"}};
    for (const auto& n : names)
        if (sides & int(n.side))
            out << QLatin1String(n.name);
    return out.join(QLatin1Char(' '));
}

QString styleText(Qt::PenStyle style)
{
    return style == Qt::DashLine ? QStringLiteral("dash") : style == Qt::DotLine ? QStringLiteral("dot") : QString();
}

// Either centring flag gives "center" before right or bottom are looked at, so the same function
// serves horizontal and vertical alignment; left and top give nothing.
QString alignText(Qt::Alignment a)
{
    if (a & Qt::AlignHCenter || a & Qt::AlignVCenter)
        return QStringLiteral("center");
    if (a & Qt::AlignRight)
        return QStringLiteral("right");
    if (a & Qt::AlignBottom)
        return QStringLiteral("bottom");
    return {};
}

void putPage(XmlElement& e, const PageSettings& p, const FontSpec& font)
{
    // The size is turned to portrait before matching, so a landscape A4 (297 by 210) is still
    // recognised as A4; the orientation is written separately.
    QSizeF portrait = p.size;
    if (portrait.width() > portrait.height())
        portrait.transpose();
    static const struct { const char* name; QSizeF size; } papers[] = {
        {"A4", {210, 297}}, {"A5", {148, 210}}, {"A3", {297, 420}}, {"Letter", {215.9, 279.4}}};
    QString paper;
    // Both dimensions must be within 0.01 mm of a known paper; an unmatched size is written as
    // explicit width and height instead.
    for (const auto& known : papers)
        if (std::abs(known.size.width() - portrait.width()) < 0.01 && std::abs(known.size.height() - portrait.height()) < 0.01)
            paper = QLatin1String(known.name);
    if (!paper.isEmpty()) {
        e.setAttribute(QStringLiteral("paper"), paper);
    } else {
        e.setAttribute(QStringLiteral("width"), millimetres(portrait.width()));
        e.setAttribute(QStringLiteral("height"), millimetres(portrait.height()));
    }
    e.setAttribute(QStringLiteral("orientation"), p.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait"));
    const QMarginsF& m = p.margins;
    if (m.left() == m.top() && m.top() == m.right() && m.right() == m.bottom()) {
        e.setAttribute(QStringLiteral("margins"), millimetres(m.left()));
    } else {
        e.setAttribute(QStringLiteral("left"), millimetres(m.left()));
        e.setAttribute(QStringLiteral("top"), millimetres(m.top()));
        e.setAttribute(QStringLiteral("right"), millimetres(m.right()));
        e.setAttribute(QStringLiteral("bottom"), millimetres(m.bottom()));
    }
    e.setAttribute(QStringLiteral("font"), font.family);
    e.setAttribute(QStringLiteral("fontSize"), QString::number(font.size));
}

void putText(XmlElement& e, const ReportObject& o, const FontSpec& pageFont)
{
    // Family and size are written only when they differ from the page font, and style flags and
    // colour only when not the defaults, so a text that follows the page font carries none of
    // them.
    const FontSpec& f = o.fontSpec;
    if (f.family != pageFont.family)
        e.setAttribute(QStringLiteral("font"), f.family);
    if (f.size != pageFont.size)
        e.setAttribute(QStringLiteral("size"), QString::number(f.size));
    if (f.bold)
        e.setAttribute(QStringLiteral("bold"), flag(true));
    if (f.italic)
        e.setAttribute(QStringLiteral("italic"), flag(true));
    if (f.underline)
        e.setAttribute(QStringLiteral("underline"), flag(true));
    if (f.color != QColor(Qt::black))
        e.setAttribute(QStringLiteral("color"), colorText(f.color));
    e.setAttribute(QStringLiteral("align"), alignText(o.hAlign));
    e.setAttribute(QStringLiteral("valign"), alignText(o.vAlign));
    if (o.wordWrap)
        e.setAttribute(QStringLiteral("wrap"), flag(true));
    e.setAttribute(QStringLiteral("frame"), frameText(o.frameSides));
    if (o.fill.isValid())
        e.setAttribute(QStringLiteral("fill"), colorText(o.fill));
    e.setAttribute(QStringLiteral("numberFormat"), o.numberFormat);
    e.setAttribute(QStringLiteral("dateFormat"), o.dateFormat);
    e.setAttribute(QStringLiteral("csv"), o.csvColumn);
    e.text = o.text;
}

} // namespace

// The element name follows the kind: line, picture, or text for any other kind. Position and size
// are written for every kind. Line objects name their pen attributes line*, all others frame*.
XmlElement objectElement(const ReportObject& o, const FontSpec& pageFont)
{
    XmlElement e;
    const bool line = o.kind == ReportObject::Kind::Line;
    e.name = line ? QStringLiteral("line")
        : o.kind == ReportObject::Kind::Picture ? QStringLiteral("picture") : QStringLiteral("text");
    e.setAttribute(QStringLiteral("name"), o.name);
    e.setAttribute(QStringLiteral("left"), millimetres(o.rect.left()));
    e.setAttribute(QStringLiteral("top"), millimetres(o.rect.top()));
    e.setAttribute(QStringLiteral("width"), millimetres(o.rect.width()));
    e.setAttribute(QStringLiteral("height"), millimetres(o.rect.height()));
    const QString prefix = line ? QStringLiteral("line") : QStringLiteral("frame");
    // A width of 0.2 and a black colour are the defaults and are left out.
    if (o.frameWidth != 0.2)
        e.setAttribute(prefix + QStringLiteral("Width"), QString::number(o.frameWidth));
    if (o.frameColor != QColor(Qt::black))
        e.setAttribute(prefix + QStringLiteral("Color"), colorText(o.frameColor));
    e.setAttribute(prefix + QStringLiteral("Style"), styleText(o.frameStyle));
    e.setAttribute(QStringLiteral("printIf"), o.printIf);
    if (o.kind == ReportObject::Kind::Text) {
        putText(e, o, pageFont);
    } else if (o.kind == ReportObject::Kind::Picture) {
        e.setAttribute(QStringLiteral("file"), o.file);
        if (!o.keepAspect)
            e.setAttribute(QStringLiteral("keepAspect"), flag(false));
        // A picture with no file but a loaded image carries the image inline, as base64 PNG in the
        // element's text.
        if (o.file.isEmpty() && !o.image.isNull()) {
            QBuffer png;
            png.open(QIODevice::WriteOnly);
            o.image.save(&png, "PNG");
            e.text = QString::fromLatin1(png.data().toBase64());
        }
    }
    return e;
}

XmlElement bandElement(const Band& b)
{
    XmlElement e;
    e.name = QStringLiteral("band");
    e.setAttribute(QStringLiteral("type"), bandTypeName(b.type));
    e.setAttribute(QStringLiteral("name"), b.name);
    e.setAttribute(QStringLiteral("height"), millimetres(b.height));
    e.setAttribute(QStringLiteral("dataset"), b.dataSet);
    if (!b.masterImplicit)
        e.setAttribute(QStringLiteral("master"), b.master);
    e.setAttribute(QStringLiteral("condition"), b.condition);
    e.setAttribute(QStringLiteral("sortBy"), b.sortBy);
    if (b.stretch)
        e.setAttribute(QStringLiteral("stretch"), flag(true));
    // repeat defaults to on for a column header and off for every other type, so it is written
    // only when it differs from that.
    if (b.repeatOnNewPage != (b.type == BandType::ColumnHeader))
        e.setAttribute(QStringLiteral("repeat"), flag(b.repeatOnNewPage));
    if (!b.printOnFirstPage)
        e.setAttribute(QStringLiteral("printOnFirstPage"), flag(false));
    if (!b.printOnLastPage)
        e.setAttribute(QStringLiteral("printOnLastPage"), flag(false));
    if (!b.printIfEmpty)
        e.setAttribute(QStringLiteral("printIfEmpty"), flag(false));
    e.setAttribute(QStringLiteral("printIf"), b.printIf);
    return e;
}

// Variables come first as children of report. They are followed by one page element whose children
// are the bands in definition order, each holding its objects in order; every object is compared
// against the report's default font.
XmlElement templateTree(const ReportDefinition& def)
{
    XmlElement report;
    report.name = QStringLiteral("report");
    report.setAttribute(QStringLiteral("name"), def.name);
    report.setAttribute(QStringLiteral("title"), def.title);
    for (const Variable& v : def.variables) {
        XmlElement e;
        e.name = QStringLiteral("variable");
        e.setAttribute(QStringLiteral("name"), v.name);
        e.setAttribute(QStringLiteral("category"), v.category);
        e.text = v.expression;
        report.children.append(e);
    }
    XmlElement page;
    page.name = QStringLiteral("page");
    putPage(page, def.page, def.defaultFont);
    for (const auto& band : def.bands) {
        XmlElement b = bandElement(*band);
        for (const auto& o : band->objects)
            b.children.append(objectElement(*o, def.defaultFont));
        page.children.append(b);
    }
    report.children.append(page);
    return report;
}

namespace {

// An element with neither children nor text becomes an empty tag, except a text element, which
// always gets a start and an end tag. Attributes follow the start tag before any child or text,
// because the stream writer attaches them to the element still open.
void writeElement(QXmlStreamWriter& w, const XmlElement& e)
{
    if (e.children.isEmpty() && e.text.isEmpty() && e.name != QLatin1String("text")) {
        w.writeEmptyElement(e.name);
    } else {
        w.writeStartElement(e.name);
    }
    for (const auto& [k, v] : e.attributes)
        w.writeAttribute(k, v);
    // When an element has children, they are written and its own text is not.
    if (!e.children.isEmpty()) {
        for (const XmlElement& c : e.children)
            writeElement(w, c);
        w.writeEndElement();
    } else if (!e.text.isEmpty() || e.name == QLatin1String("text")) {
        w.writeCharacters(e.text);
        w.writeEndElement();
    }
}

} // namespace

// Writes into an in-memory buffer with two-space indentation, then a fixed comment after the XML
// declaration, then the tree.
QByteArray writeXml(const XmlElement& report)
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    QXmlStreamWriter w(&out);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    w.writeComment(QStringLiteral(" Kasa rapor şablonu. Biçim: BICIM.txt "));
    writeElement(w, report);
    w.writeEndDocument();
    return out.data();
}

QByteArray writeTemplateXml(const ReportDefinition& def)
{
    return writeXml(templateTree(def));
}

} // namespace report
