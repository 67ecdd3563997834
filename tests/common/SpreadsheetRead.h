#pragma once

#include <QByteArray>
#include <QFile>
#include <QHash>
#include <QString>
#include <QXmlStreamReader>
#include <zip.h>

// Reading exported spreadsheets back: an entry of their zip and their cells, typed as the
// file stores them.
namespace spreadsheet {

// One entry of a zip file; empty when the file or the entry is missing.
inline QByteArray zipEntry(const QString& path, const char* name)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return {};
    QByteArray out;
    zip_stat_t st;
    if (zip_stat(zip, name, 0, &st) == 0) {
        if (zip_file_t* f = zip_fopen(zip, name, 0)) {
            out.resize(qsizetype(st.size));
            out.resize(qsizetype(std::max<zip_int64_t>(0, zip_fread(f, out.data(), st.size))));
            zip_fclose(f);
        }
    }
    zip_close(zip);
    return out;
}

// The name of a zip's first entry and whether it is stored uncompressed.
inline std::pair<QString, bool> firstZipEntry(const QString& path)
{
    int error = 0;
    zip_t* zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &error);
    if (!zip)
        return {};
    zip_stat_t st;
    std::pair<QString, bool> out;
    if (zip_stat_index(zip, 0, 0, &st) == 0)
        out = {QString::fromUtf8(st.name), st.comp_method == ZIP_CM_STORE};
    zip_close(zip);
    return out;
}

struct Cell
{
    QString type;   // xlsx: "n", "inlineStr", "s"...; ods: office:value-type
    QString value;  // xlsx: <v> or the inline text; ods: office:value / date-value, or the text
    QString style;  // xlsx: s=; ods: table:style-name
};

// Cells by reference ("A1", "B2") of the first table of an .xlsx sheet or an .ods content.
inline QHash<QString, Cell> xlsxCells(const QByteArray& sheetXml)
{
    QHash<QString, Cell> out;
    QXmlStreamReader x(sheetXml);
    QString ref;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.name() == u"c") {
            ref = x.attributes().value(QLatin1String("r")).toString();
            out[ref] = {x.attributes().hasAttribute(QLatin1String("t")) ? x.attributes().value(QLatin1String("t")).toString() : QStringLiteral("n"),
                        QString(), x.attributes().value(QLatin1String("s")).toString()};
        } else if (x.isStartElement() && (x.name() == u"v" || x.name() == u"t") && !ref.isEmpty()) {
            out[ref].value = x.readElementText();
        } else if (x.isEndElement() && x.name() == u"c") {
            ref.clear();
        }
    }
    return out;
}

inline QString columnName(int column)
{
    QString name;
    for (int c = column + 1; c > 0; c = (c - 1) / 26)
        name.prepend(QChar(u'A' + (c - 1) % 26));
    return name;
}

// Per table of an .ods: its name and its cells by reference.
inline QList<std::pair<QString, QHash<QString, Cell>>> odsTables(const QByteArray& contentXml)
{
    QList<std::pair<QString, QHash<QString, Cell>>> out;
    QXmlStreamReader x(contentXml);
    int row = -1, column = 0;
    while (!x.atEnd()) {
        x.readNext();
        if (x.isStartElement() && x.qualifiedName() == u"table:table") {
            out.append({x.attributes().value(QLatin1String("table:name")).toString(), {}});
            row = -1;
        } else if (x.isStartElement() && x.qualifiedName() == u"table:table-row") {
            ++row;
            column = 0;
        } else if (x.isStartElement() && x.qualifiedName() == u"table:table-cell") {
            const auto a = x.attributes();
            Cell c{a.value(QLatin1String("office:value-type")).toString(), QString(), a.value(QLatin1String("table:style-name")).toString()};
            if (a.hasAttribute(QLatin1String("office:value")))
                c.value = a.value(QLatin1String("office:value")).toString();
            else if (a.hasAttribute(QLatin1String("office:date-value")))
                c.value = a.value(QLatin1String("office:date-value")).toString();
            else
                c.value = x.readElementText(QXmlStreamReader::IncludeChildElements);
            if (!c.type.isEmpty())
                out.last().second.insert(columnName(column) + QString::number(row + 1), c);
            ++column;
        }
    }
    return out;
}

} // namespace spreadsheet
