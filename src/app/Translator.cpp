/*
 * Loads an INI-like text of translations into a hash keyed by context and source text, and answers
 * the toolkit's translation requests from it. loadIni reads the file as UTF-8 and passes it to
 * loadText, which takes each [section] as the context and splits each line at its first '=' that
 * is not escaped. translate builds the same key from the toolkit's strings.
 */
#include "app/Translator.h"

#include <QFile>
#include <QStringConverter>
#include <QTextStream>

namespace {

QString key(const QString& context, const QString& source)
{
    // Storing and lookup both use this function, so a key stored by loadText matches the one
    // translate builds.
    return context + QChar(0x1f) + source;
}

// Undoes the escapes of one side of a line, and a pair of double quotes around it.
QString unescape(QString text)
{
    text = text.trimmed();
    // Quotes are stripped only when they wrap the whole text and the last one is not escaped:
    // "Yes" in quotes becomes Yes, while a text ending in \" keeps its quotes.
    if (text.size() >= 2 && text.startsWith(QLatin1Char('"')) && text.endsWith(QLatin1Char('"'))
        && !text.endsWith(QStringLiteral("\\\"")))
        text = text.mid(1, text.size() - 2);
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // A backslash at the very end has nothing to escape and is kept as it is.
        if (c != QLatin1Char('\\') || i + 1 == text.size()) {
            out += c;
            continue;
        }
        const QChar e = text.at(++i);
        if (e == QLatin1Char('n'))
            out += QLatin1Char('\n');
        else if (e == QLatin1Char('t'))
            out += QLatin1Char('\t');
        else
            out += e;   // \\ \= \" and anything else stand for themselves
    }
    return out;
}

// The position of the first '=' that is not escaped, or -1.
qsizetype separator(const QString& line)
{
    for (qsizetype i = 0; i < line.size(); ++i) {
        // The character after a backslash is skipped, so in a\=b=c the split comes at index 4, not
        // 1.
        if (line.at(i) == QLatin1Char('\\'))
            ++i;
        else if (line.at(i) == QLatin1Char('='))
            return i;
    }
    return -1;
}

} // namespace

Translator::Translator(QObject* parent) : QTranslator(parent) {}

bool Translator::loadIni(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
    QTextStream in(&file);
    in.setEncoding(QStringConverter::Utf8);
    loadText(in.readAll());
    return true;
}

void Translator::loadText(const QString& text)
{
    QString context;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (QString line : lines) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            context = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype at = separator(line);
        // This passes over a line with no '=', one starting with '=' (an empty source), and any
        // line before the first section.
        if (at <= 0 || context.isEmpty())
            continue;   // a line the file's format does not know is passed over
        const QString source = unescape(line.left(at));
        const QString target = unescape(line.mid(at + 1));
        if (!source.isEmpty() && !target.isEmpty())
            m_texts.insert(key(context, source), target);
    }
}

QString Translator::translate(const char* context, const char* sourceText, const char*, int) const
{
    if (!context || !sourceText)
        return {};
    // A text not in the file gives an empty string, which the toolkit takes as no translation, so
    // it asks the next translator.
    return m_texts.value(key(QString::fromUtf8(context), QString::fromUtf8(sourceText)));
}
