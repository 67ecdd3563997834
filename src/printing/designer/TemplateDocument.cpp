/*
 * Holds the template being designed as an XmlElement tree together with the ReportDefinition read
 * from it, and keeps the two in step through setTree. Every edit runs through apply. It copies the
 * tree, runs the edit lambda on the copy, re-reads it, and only on success records a Step with the
 * trees before and after. The step list, m_index and m_savedIndex provide undo, redo and the
 * modified state. Objects are addressed by ObjectRef, an index into the page's bands and then into
 * a band's children, so multi-object edits sort the refs and work in an order that keeps the
 * remaining indexes valid. Copy, paste and duplicate pass objects as an XML fragment whose root is
 * an "objects" element.
 */
#include "printing/designer/TemplateDocument.h"

#include "printing/ReportError.h"
#include "printing/designer/DataCatalog.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSet>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>

namespace report::design {

namespace {

double value(const XmlElement& e, const char* name)
{
    return e.attribute(QLatin1String(name)).toDouble();
}

QRectF rectOf(const XmlElement& e)
{
    return QRectF(value(e, "left"), value(e, "top"), value(e, "width"), value(e, "height"));
}

// Negative sizes are stored as 0; position values are written as given.
void setRect(XmlElement& e, const QRectF& r)
{
    e.setAttribute(QStringLiteral("left"), millimetres(r.left()));
    e.setAttribute(QStringLiteral("top"), millimetres(r.top()));
    e.setAttribute(QStringLiteral("width"), millimetres(std::max(0.0, r.width())));
    e.setAttribute(QStringLiteral("height"), millimetres(std::max(0.0, r.height())));
}

// Reads a fragment of template elements into element trees (the clipboard's form).
QList<XmlElement> readFragment(const QByteArray& xml)
{
    // The first start element is the wrapper (the "objects" root that copy() writes); each of its
    // direct children becomes one element.
    QXmlStreamReader r(xml);
    QList<XmlElement> out;
    if (!r.readNextStartElement())
        return out;
    while (r.readNextStartElement()) {
        XmlElement e;
        e.name = r.name().toString();
        for (const QXmlStreamAttribute& a : r.attributes())
            e.attributes.append({a.name().toString(), a.value().toString()});
        // Only the text of each element is kept; nested child elements are skipped, so pasted
        // elements have a name, attributes and text but no children.
        e.text = r.readElementText(QXmlStreamReader::SkipChildElements);
        out.append(e);
    }
    // Input with no start element yields an empty list, while malformed XML anywhere throws, and
    // then nothing is pasted.
    if (r.hasError())
        throw ReportError(QStringLiteral("Panodaki nesneler okunamadı."));
    return out;
}

// The defaulted comparison orders by band and then by object, and duplicates are dropped so no
// object is handled twice.
std::vector<ObjectRef> sorted(std::vector<ObjectRef> refs)
{
    std::sort(refs.begin(), refs.end());
    refs.erase(std::unique(refs.begin(), refs.end()), refs.end());
    return refs;
}

} // namespace

// Appends a page when none exists, so edit lambdas can always write into a page.
XmlElement& pageOf(XmlElement& report)
{
    for (XmlElement& c : report.children)
        if (c.name == QLatin1String("page"))
            return c;
    report.children.append(XmlElement{QStringLiteral("page"), {}, {}, {}});
    return report.children.last();
}

const XmlElement& pageOf(const XmlElement& report)
{
    for (const XmlElement& c : report.children)
        if (c.name == QLatin1String("page"))
            return c;
    // A tree without a page reads as a page with no attributes and no bands.
    static const XmlElement none;
    return none;
}

TemplateDocument::TemplateDocument()
{
    // Starting with a new report means definition() always has a value to dereference.
    newReport();
}

void TemplateDocument::newReport()
{
    ReportDefinition def;
    def.name = QStringLiteral("YeniRapor");
    // No path and no folder: the document has no file until it is saved.
    reset(templateTree(def), QString(), QString(), QStringLiteral("yeni rapor"));
}

void TemplateDocument::load(const QString& path)
{
    // If reading throws, the exception leaves before reset(), so path, history and tree stay
    // untouched.
    const auto def = readTemplate(path);
    // The tree is rebuilt from the read definition, so the document holds the writer's form of the
    // file rather than its original text.
    reset(templateTree(*def), path, QFileInfo(path).absolutePath(), path);
}

void TemplateDocument::loadXml(const QByteArray& xml, const QString& origin, const QString& folder)
{
    const auto def = readTemplateXml(xml, origin, folder);
    reset(templateTree(*def), QString(), folder, origin);
}

void TemplateDocument::reset(XmlElement tree, const QString& path, const QString& folder, const QString& origin)
{
    m_origin = origin;
    m_path = path;
    m_folder = folder;
    // History is cleared and the saved index equals the current one, so the fresh document is not
    // modified.
    m_steps.clear();
    m_index = 0;
    m_savedIndex = 0;
    setTree(tree);
}

void TemplateDocument::setTree(const XmlElement& tree)
{
    // The reader runs first; if it throws, m_tree is not yet assigned, so tree and definition stay
    // in step at their old values.
    m_definition = readTemplateXml(writeXml(tree), m_origin, m_folder);
    m_tree = tree;
    if (m_changed)
        m_changed();
}

void TemplateDocument::save(const QString& path)
{
    const QByteArray bytes = xml();
    // The previous file stays beside the new one; the new one replaces it in one step.
    if (QFileInfo::exists(path)) {
        // The old backup is removed first because QFile::copy does not overwrite an existing file.
        const QString backup = path + QStringLiteral(".bak");
        QFile::remove(backup);
        if (!QFile::copy(path, backup))
            throw ReportError(QStringLiteral("Şablonun yedeği alınamadı: %1").arg(backup));
    }
    QSaveFile out(path);
    // QSaveFile writes to a temporary file and replaces the target only on commit; on any failure
    // the path, folder and saved index are left as they were.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit())
        throw ReportError(QStringLiteral("Şablon kaydedilemedi: %1 (%2)").arg(path, out.errorString()));
    m_path = path;
    m_origin = path;
    m_folder = QFileInfo(path).absolutePath();
    m_savedIndex = m_index;
    if (m_changed)
        m_changed();
}

QString TemplateDocument::undoText() const
{
    // m_steps[m_index - 1] is the step that produced the current tree.
    return canUndo() ? m_steps[m_index - 1].what : QString();
}

QString TemplateDocument::redoText() const
{
    return canRedo() ? m_steps[m_index].what : QString();
}

void TemplateDocument::undo()
{
    if (!canUndo())
        return;
    // After the decrement, m_index names the step being undone, and its tree from before is
    // restored.
    --m_index;
    setTree(m_steps[m_index].before);
}

void TemplateDocument::redo()
{
    if (!canRedo())
        return;
    ++m_index;
    // After the increment, step m_index - 1 is the one reapplied, and its tree from after is
    // restored.
    setTree(m_steps[m_index - 1].after);
}

void TemplateDocument::apply(const QString& what, const Edit& edit)
{
    // The edit works on a copy, so if the lambda or the reader throws, m_tree and the history are
    // untouched.
    XmlElement changed = m_tree;
    edit(changed);
    // An edit that changes nothing adds no step; e.g. setting an attribute to its current value.
    if (changed == m_tree)
        return;
    const XmlElement before = m_tree;
    setTree(changed);  // throws with the reader's message; nothing changed then
    // A new edit discards every redoable step after the current position.
    m_steps.resize(m_index);
    // E.g. saved at 3, undone to 1, then edited: step 3 is gone, so m_savedIndex becomes -1, which
    // m_index never equals, and the document stays modified until the next save.
    if (m_savedIndex > m_index)
        m_savedIndex = -1;  // the saved state can no longer be reached
    m_steps.push_back({what, before, changed});
    ++m_index;
}

double TemplateDocument::snapped(double mm) const
{
    // Rounds to the nearest whole millimetre, e.g. 12.6 becomes 13 and 12.4 becomes 12.
    return m_snap ? std::round(mm) : mm;
}

QString TemplateDocument::uniqueName(const QString& stem, const QSet<QString>& alsoTaken) const
{
    // Names are compared in lower case, so alsoTaken must hold lower-case names, as paste()
    // supplies.
    QSet<QString> used = alsoTaken;
    for (const XmlElement& band : pageOf(m_tree).children) {
        used.insert(band.attribute(QStringLiteral("name")).toLower());
        for (const XmlElement& o : band.children)
            used.insert(o.attribute(QStringLiteral("name")).toLower());
    }
    // Counts up from 1: with "nesne1" taken, stem "Nesne" gives "Nesne2". The set is finite, so
    // the loop ends.
    for (int i = 1;; ++i) {
        const QString name = stem + QString::number(i);
        if (!used.contains(name.toLower()))
            return name;
    }
}

const XmlElement& TemplateDocument::bandElementAt(int band) const
{
    return pageOf(m_tree).children.at(band);
}

const XmlElement& TemplateDocument::objectElementAt(ObjectRef o) const
{
    return bandElementAt(o.band).children.at(o.object);
}

void TemplateDocument::setReportAttribute(const QString& name, const QString& value)
{
    apply(QStringLiteral("Rapor: %1").arg(name), [&](XmlElement& r) { r.setAttribute(name, value); });
}

void TemplateDocument::setPageAttribute(const QString& name, const QString& value)
{
    apply(QStringLiteral("Sayfa: %1").arg(name), [&](XmlElement& r) { pageOf(r).setAttribute(name, value); });
}

void TemplateDocument::setVariable(const QString& name, const QString& expression)
{
    apply(QStringLiteral("Değişken %1").arg(name), [&](XmlElement& r) {
        // Remembers the position of the page element; a new variable is inserted there, ahead of
        // the page, or at the front when there is no page.
        qsizetype pageAt = 0;
        for (qsizetype i = 0; i < r.children.size(); ++i) {
            XmlElement& c = r.children[i];
            if (c.name == QLatin1String("page"))
                pageAt = i;
            // An existing variable with exactly this name (case-sensitive) only gets its
            // expression replaced.
            if (c.name == QLatin1String("variable") && c.attribute(QStringLiteral("name")) == name) {
                c.text = expression;
                return;
            }
        }
        XmlElement v{QStringLiteral("variable"), {{QStringLiteral("name"), name}}, expression, {}};
        r.children.insert(pageAt, v);
    });
}

int TemplateDocument::addBand(BandType type, int at, const QString& dataSet)
{
    const int count = int(pageOf(m_tree).children.size());
    // An index outside 0..count, including the default -1, appends the band at the end.
    const int index = at < 0 || at > count ? count : at;
    const QString typeName = bandTypeName(type);
    XmlElement band{QStringLiteral("band"), {}, {}, {}};
    band.setAttribute(QStringLiteral("type"), typeName);
    // The name is chosen against the current tree before apply, so it cannot clash with an
    // existing band or object.
    band.setAttribute(QStringLiteral("name"), uniqueName(typeName));
    band.setAttribute(QStringLiteral("height"), QStringLiteral("10"));
    band.setAttribute(QStringLiteral("dataset"), dataSet);
    if (type == BandType::GroupHeader)
        band.setAttribute(QStringLiteral("condition"), QStringLiteral("1"));  // one group until the person sets it
    apply(QStringLiteral("%1 bandı ekle").arg(typeName), [&](XmlElement& r) { pageOf(r).children.insert(index, band); });
    return index;
}

void TemplateDocument::removeBand(int band)
{
    apply(QStringLiteral("Bandı sil"), [&](XmlElement& r) { pageOf(r).children.removeAt(band); });
}

void TemplateDocument::moveBand(int from, int to)
{
    apply(QStringLiteral("Bandı taşı"), [&](XmlElement& r) {
        auto& bands = pageOf(r).children;
        // The target is clamped into the list; e.g. with 3 bands, a target of 7 becomes 2.
        bands.move(from, std::clamp(to, 0, int(bands.size()) - 1));
    });
}

void TemplateDocument::setBandHeight(int band, double height)
{
    apply(QStringLiteral("Bant yüksekliği"), [&](XmlElement& r) {
        // The height is snapped first and then floored at 0.
        pageOf(r).children[band].setAttribute(QStringLiteral("height"), millimetres(std::max(0.0, snapped(height))));
    });
}

void TemplateDocument::setBandAttribute(int band, const QString& name, const QString& value)
{
    apply(QStringLiteral("Bant: %1").arg(name), [&](XmlElement& r) { pageOf(r).children[band].setAttribute(name, value); });
}

ObjectRef TemplateDocument::addObject(int band, ReportObject::Kind kind, const QRectF& rect, const QString& text,
                                      bool framed)
{
    XmlElement o;
    // Any kind other than Line or Picture becomes a text element.
    o.name = kind == ReportObject::Kind::Line ? QStringLiteral("line")
        : kind == ReportObject::Kind::Picture ? QStringLiteral("picture") : QStringLiteral("text");
    o.setAttribute(QStringLiteral("name"), uniqueName(QStringLiteral("Nesne")));
    // Each coordinate is snapped on its own, so position and size all land on whole millimetres
    // while snapping is on.
    setRect(o, QRectF(snapped(rect.left()), snapped(rect.top()), snapped(rect.width()), snapped(rect.height())));
    if (kind == ReportObject::Kind::Text) {
        o.text = text;
        if (framed)
            o.setAttribute(QStringLiteral("frame"), QStringLiteral("all"));
    } else if (kind == ReportObject::Kind::Line) {
        // A line's height is forced to 0, whatever height the given rectangle had.
        o.setAttribute(QStringLiteral("height"), QStringLiteral("0"));
    }
    // Computed before apply: the object is appended, so its index is the band's current child
    // count; e.g. a band with 4 objects gives {band, 4}.
    const ObjectRef ref{band, int(bandElementAt(band).children.size())};
    apply(QStringLiteral("Nesne ekle"), [&](XmlElement& r) { pageOf(r).children[band].children.append(o); });
    return ref;
}

void TemplateDocument::removeObjects(const std::vector<ObjectRef>& objects)
{
    const auto refs = sorted(objects);
    apply(QStringLiteral("Nesneleri sil"), [&](XmlElement& r) {
        // Removing from the highest ref down keeps the lower indexes valid; e.g. for objects 1 and
        // 3, removing 1 first would shift 3 to 2.
        for (auto it = refs.rbegin(); it != refs.rend(); ++it)
            pageOf(r).children[it->band].children.removeAt(it->object);
    });
}

void TemplateDocument::moveObjects(const std::vector<ObjectRef>& objects, double dx, double dy)
{
    apply(QStringLiteral("Taşı"), [&](XmlElement& r) {
        // Sorting also removes duplicates, so an object listed twice moves only once.
        for (const ObjectRef& o : sorted(objects)) {
            XmlElement& e = pageOf(r).children[o.band].children[o.object];
            const QRectF old = rectOf(e);
            // Only the new top-left corner is snapped; the size is kept as it was.
            setRect(e, QRectF(QPointF(snapped(old.left() + dx), snapped(old.top() + dy)), old.size()));
        }
    });
}

void TemplateDocument::resizeObjects(const std::vector<ObjectRef>& objects, double dw, double dh)
{
    apply(QStringLiteral("Boyutlandır"), [&](XmlElement& r) {
        for (const ObjectRef& o : sorted(objects)) {
            XmlElement& e = pageOf(r).children[o.band].children[o.object];
            const QRectF old = rectOf(e);
            // The new size is snapped, and setRect floors negative sizes at 0.
            setRect(e, QRectF(old.topLeft(), QSizeF(snapped(old.width() + dw), snapped(old.height() + dh))));
        }
    });
}

void TemplateDocument::setObjectRect(ObjectRef object, const QRectF& rect)
{
    apply(QStringLiteral("Taşı"), [&](XmlElement& r) {
        setRect(pageOf(r).children[object.band].children[object.object],
                QRectF(snapped(rect.left()), snapped(rect.top()), snapped(rect.width()), snapped(rect.height())));
    });
}

void TemplateDocument::align(const std::vector<ObjectRef>& objects, Align how)
{
    if (objects.size() < 2)
        return;
    // The anchor is the first ref in the caller's order, read from the tree before the edit; the
    // anchor itself is left in place.
    const QRectF first = rectOf(objectElementAt(objects.front()));
    apply(QStringLiteral("Hizala"), [&](XmlElement& r) {
        for (const ObjectRef& o : objects) {
            XmlElement& e = pageOf(r).children[o.band].children[o.object];
            QRectF rect = rectOf(e);
            switch (how) {
            case Align::Left: rect.moveLeft(first.left()); break;
            case Align::Right: rect.moveRight(first.right()); break;
            case Align::Top: rect.moveTop(first.top()); break;
            case Align::Bottom: rect.moveBottom(first.bottom()); break;
            // Only x changes: each object keeps its own vertical centre.
            case Align::HorizontalCenter: rect.moveCenter(QPointF(first.center().x(), rect.center().y())); break;
            case Align::VerticalCenter: rect.moveCenter(QPointF(rect.center().x(), first.center().y())); break;
            }
            setRect(e, rect);
        }
    });
}

void TemplateDocument::sameSize(const std::vector<ObjectRef>& objects, bool width, bool height)
{
    if (objects.size() < 2)
        return;
    // As in align, the caller's first object sets the size, and the others take its width, height
    // or both.
    const QRectF first = rectOf(objectElementAt(objects.front()));
    apply(QStringLiteral("Aynı boyut"), [&](XmlElement& r) {
        for (const ObjectRef& o : objects) {
            XmlElement& e = pageOf(r).children[o.band].children[o.object];
            QRectF rect = rectOf(e);
            if (width)
                rect.setWidth(first.width());
            if (height)
                rect.setHeight(first.height());
            setRect(e, rect);
        }
    });
}

void TemplateDocument::bringToFront(const std::vector<ObjectRef>& objects)
{
    const auto refs = sorted(objects);
    apply(QStringLiteral("Öne getir"), [&](XmlElement& r) {
        // Later objects are drawn over earlier ones.
        for (auto it = refs.rbegin(); it != refs.rend(); ++it) {
            auto& list = pageOf(r).children[it->band].children;
            list.append(list.takeAt(it->object));
        }
    });
}

void TemplateDocument::sendToBack(const std::vector<ObjectRef>& objects)
{
    const auto refs = sorted(objects);
    apply(QStringLiteral("Arkaya gönder"), [&](XmlElement& r) {
        // In ascending order, each take comes from above the objects already placed at the front;
        // e.g. in [a,b,c,d], moving 1 and 3 gives [b,a,c,d] and then [b,d,a,c].
        int placed = 0;
        for (const ObjectRef& o : refs) {
            auto& list = pageOf(r).children[o.band].children;
            list.insert(placed++, list.takeAt(o.object));
        }
    });
}

void TemplateDocument::setObjectAttribute(ObjectRef object, const QString& name, const QString& value)
{
    apply(QStringLiteral("Özellik: %1").arg(name), [&](XmlElement& r) {
        pageOf(r).children[object.band].children[object.object].setAttribute(name, value);
    });
}

void TemplateDocument::setObjectText(ObjectRef object, const QString& text)
{
    apply(QStringLiteral("Yazı"), [&](XmlElement& r) { pageOf(r).children[object.band].children[object.object].text = text; });
}

QByteArray TemplateDocument::copy(const std::vector<ObjectRef>& objects) const
{
    XmlElement fragment{QStringLiteral("objects"), {}, {}, {}};
    // Copies are written in band and object order under an "objects" root, which readFragment
    // skips as the wrapper.
    for (const ObjectRef& o : sorted(objects))
        fragment.children.append(objectElementAt(o));
    QByteArray xml = writeXml(fragment);
    return xml;
}

std::vector<ObjectRef> TemplateDocument::paste(int band, const QByteArray& fragment)
{
    QList<XmlElement> objects = readFragment(fragment);
    // Pasted objects are appended, so the first one's index is the band's current child count.
    const int first = int(bandElementAt(band).children.size());
    QSet<QString> taken;
    for (XmlElement& o : objects) {
        // New names, each different from the others pasted with it.
        const QString name = uniqueName(QStringLiteral("Nesne"), taken);
        // Stored in lower case to match uniqueName's case-insensitive comparison.
        taken.insert(name.toLower());
        o.setAttribute(QStringLiteral("name"), name);
    }
    apply(QStringLiteral("Yapıştır"), [&](XmlElement& r) { pageOf(r).children[band].children.append(objects); });
    std::vector<ObjectRef> out;
    // Refs are built only after apply succeeds; a refused paste throws before this point.
    for (int i = 0; i < int(objects.size()); ++i)
        out.push_back({band, first + i});
    return out;
}

std::vector<ObjectRef> TemplateDocument::duplicate(const std::vector<ObjectRef>& objects)
{
    if (objects.empty())
        return {};
    // Only objects in the lowest-numbered band among the refs are duplicated; refs in other bands
    // are ignored.
    const int band = sorted(objects).front().band;
    std::vector<ObjectRef> inBand;
    for (const ObjectRef& o : sorted(objects))
        if (o.band == band)
            inBand.push_back(o);
    QList<XmlElement> copies;
    for (const ObjectRef& o : inBand) {
        XmlElement e = objectElementAt(o);
        const QRectF r = rectOf(e);
        // Each copy is offset 2 mm right and down, without snapping.
        setRect(e, r.translated(2, 2));
        copies.append(e);
    }
    XmlElement fragment{QStringLiteral("objects"), {}, {}, copies};
    // Passing the copies through paste gives them fresh names and makes the whole duplicate one
    // undo step.
    return paste(band, writeXml(fragment));
}

ObjectRef TemplateDocument::dropField(int band, const QPointF& at, const QString& dataSet, const QString& field)
{
    const XmlElement& b = bandElementAt(band);
    // The field is 30 mm wide, or the printable width if that is narrower. x is clamped so the
    // object stays inside the printable width; e.g. with 190 mm printable, a drop at x 175.4 snaps
    // to 175 and is clamped to 160.
    const double printable = definition().page.printableWidth();
    const double width = std::min(30.0, printable);
    const QRectF rect(std::clamp(snapped(at.x()), 0.0, std::max(0.0, printable - width)),
                      std::max(0.0, snapped(at.y())), width, 5);
    XmlElement o{QStringLiteral("text"), {}, fieldText(dataSet, field), {}};
    o.setAttribute(QStringLiteral("name"), uniqueName(QStringLiteral("Nesne")));
    setRect(o, rect);
    // Decided on the current tree before apply: only a MasterData band (type matched in any case)
    // that has no objects yet takes the field's data set.
    const bool giveDataSet = b.attribute(QStringLiteral("type")).compare(QLatin1String("MasterData"), Qt::CaseInsensitive) == 0
        && b.children.isEmpty();
    const ObjectRef ref{band, int(b.children.size())};
    apply(QStringLiteral("Alan ekle: %1").arg(field), [&](XmlElement& r) {
        XmlElement& target = pageOf(r).children[band];
        if (giveDataSet)
            target.setAttribute(QStringLiteral("dataset"), dataSet);
        target.children.append(o);
    });
    return ref;
}

} // namespace report::design
