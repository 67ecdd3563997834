/*
 * Writes a prepared report to a binary file with QDataStream and reads it back. The file holds a
 * magic number and version, the template as XML, the page settings, each page with its items, and
 * then the table's rows. Items point at template objects in memory, so saving turns each pointer
 * into a band index and an object index through objectPlaces. Reading rebuilds the template from
 * the stored XML and turns those indexes back into pointers into the new definition. Every count,
 * index and stream status is checked before use, and any mismatch becomes a ReportError.
 */
#include "printing/PreparedFile.h"

#include "printing/ReportError.h"
#include "printing/TemplateWriter.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>

namespace report {

namespace {

constexpr quint32 kMagic = 0x4B50524Au;  // "KPRJ"
// Only files with exactly this version open; readPrepared refuses any other value.
constexpr quint32 kVersion = 1;
// Far above any report, and what a damaged file could otherwise make us allocate.
constexpr quint32 kMaxPages = 200000;
// Per page; on reading, the table's rows are capped separately at kMaxPages * 100, that is
// 20000000.
constexpr quint32 kMaxItems = 100000;

// An item's place in the template: its index in def.bands and its index in that band's objects.
// Both stay -1 when the item's object is not in the definition.
struct Where
{
    qint32 band = -1;
    qint32 object = -1;
};

// Maps each object of the definition to its band and object index, so savePrepared can write an
// item's style source as two numbers instead of a pointer. For example, the third object of the
// second band maps to {1, 2}.
QHash<const ReportObject*, Where> objectPlaces(const ReportDefinition& def)
{
    QHash<const ReportObject*, Where> places;
    for (int b = 0; b < int(def.bands.size()); ++b)
        for (int o = 0; o < int(def.bands[size_t(b)]->objects.size()); ++o)
            places.insert(def.bands[size_t(b)]->objects[size_t(o)].get(), {b, o});
    return places;
}

} // namespace

void savePrepared(const PreparedReport& report, const QString& path)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file at path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw ReportError(QStringLiteral("Hazır rapor kaydedilemedi: %1 (%2)").arg(path, file.errorString()));
    QDataStream out(&file);
    // readPrepared sets the same stream version, so QSizeF, QRectF, QStringList and the other Qt
    // types are encoded the same way on both sides.
    out.setVersion(QDataStream::Qt_6_0);
    // Without a definition the map is empty, and every item's place is written as -1, -1.
    const auto places = report.definition ? objectPlaces(*report.definition) : QHash<const ReportObject*, Where>();
    // The stream has no tags, so the order of fields written here must match readPrepared exactly.
    out << kMagic << kVersion << (report.definition ? writeTemplateXml(*report.definition) : QByteArray());
    out << report.page.size << report.page.landscape << report.page.margins;
    out << quint32(report.pages.size());
    for (const PreparedPage& page : report.pages) {
        out << page.size << quint32(page.items.size());
        for (const PreparedItem& item : page.items) {
            // value() returns a default Where (-1, -1) for an object that is not in the map,
            // including a null pointer.
            const Where w = places.value(item.object);
            out << qint32(item.kind) << w.band << w.object << item.rect << item.lines << item.textTop
                << item.lineHeight << item.fontSize << item.clip;
        }
    }
    out << quint32(report.table.size());
    for (const QStringList& row : report.table)
        out << row;
    // The stream status is checked first; when it has failed, the || skips commit, so the
    // temporary file is dropped and the target stays untouched.
    if (out.status() != QDataStream::Ok || !file.commit())
        throw ReportError(QStringLiteral("Hazır rapor kaydedilemedi: %1 (%2)").arg(path, file.errorString()));
}

namespace {

// Declared ahead so that openPrepared can wrap it; it is defined below.
PreparedReport readPrepared(const QString& path);

} // namespace

PreparedReport openPrepared(const QString& path)
{
    // A count within the limits can still fail to allocate in resize; that bad_alloc becomes the
    // same damaged-file error as any other bad file.
    try {
        return readPrepared(path);
    } catch (const std::bad_alloc&) {
        // A damaged count asked for more memory than there is.
        throw ReportError(QStringLiteral("Hazır rapor açılamadı: %1: dosya bir hazır rapor değil ya da bozuk.").arg(path));
    }
}

namespace {

PreparedReport readPrepared(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(QStringLiteral("Hazır rapor açılamadı: %1 (%2)").arg(path, file.errorString()));
    // Built only when needed, so every kind of damage throws the same message naming path.
    const auto damaged = [&] {
        return ReportError(QStringLiteral("Hazır rapor açılamadı: %1: dosya bir hazır rapor değil ya da bozuk.").arg(path));
    };
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_0);
    quint32 magic = 0, version = 0;
    QByteArray xml;
    in >> magic >> version;
    // Checked before the XML is read, so a file of another kind is refused before its bytes are
    // parsed as a template.
    if (magic != kMagic || version != kVersion)
        throw damaged();
    in >> xml;
    PreparedReport report;
    // The template is rebuilt from the stored XML, with the file's own folder as its folder. Every
    // item is then pointed into this new definition, which the report's shared_ptr keeps alive.
    auto def = std::shared_ptr<ReportDefinition>(readTemplateXml(xml, path, QFileInfo(path).absolutePath()));
    report.definition = def;
    in >> report.page.size >> report.page.landscape >> report.page.margins;
    quint32 pages = 0;
    in >> pages;
    // The count is checked before resize, so a corrupt value cannot ask for an unbounded vector.
    if (in.status() != QDataStream::Ok || pages > kMaxPages)
        throw damaged();
    report.pages.resize(pages);
    for (PreparedPage& page : report.pages) {
        quint32 items = 0;
        in >> page.size >> items;
        if (in.status() != QDataStream::Ok || items > kMaxItems)
            throw damaged();
        page.items.resize(items);
        for (PreparedItem& item : page.items) {
            qint32 kind = 0;
            Where w;
            in >> kind >> w.band >> w.object >> item.rect >> item.lines >> item.textTop >> item.lineHeight
                >> item.fontSize >> item.clip;
            // Every item is drawn in its object's style: an item without one is damage.
            if (in.status() != QDataStream::Ok || w.band < 0 || w.band >= int(def->bands.size()) || w.object < 0
                || w.object >= int(def->bands[size_t(w.band)]->objects.size()))
                throw damaged();
            item.kind = ReportObject::Kind(kind);
            item.object = def->bands[size_t(w.band)]->objects[size_t(w.object)].get();
            // The stored kind must agree with the resolved object's kind, so indexes that land on
            // the wrong object are refused.
            if (item.kind != item.object->kind)
                throw damaged();
        }
    }
    quint32 rows = 0;
    in >> rows;
    if (in.status() != QDataStream::Ok || rows > kMaxPages * 100)
        throw damaged();
    report.table.resize(rows);
    for (QStringList& row : report.table)
        in >> row;
    // A truncated file shows up here as a stream status other than Ok after the last row.
    if (in.status() != QDataStream::Ok)
        throw damaged();
    return report;
}

} // namespace

} // namespace report
