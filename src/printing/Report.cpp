/*
 * Holds one template definition, the registered data sets and the page, clock and locale choices,
 * and turns them into a prepared report through layOut. Each load first calls clear(), which puts
 * in an empty definition and drops the file name and page override, then parses the new template;
 * the data set map is left alone. Preparing runs under the chosen clock and locale, and every
 * error message it lets out names the template's origin.
 */
#include "printing/Report.h"

#include "printing/ReportFormat.h"
#include "printing/ReportError.h"
#include "printing/ReportLayout.h"

#include <QFileInfo>

namespace report {

Report::Report()
{
    // A new report starts with the built-in template rather than an empty one.
    loadBuiltIn();
}

void Report::clear()
{
    m_definition = std::make_shared<ReportDefinition>();
    m_fileName.clear();
    m_pageOverride.reset();
}

void Report::loadBuiltIn()
{
    clear();
    // The origin passed here names the built-in template in error messages.
    m_definition = std::shared_ptr<ReportDefinition>(readTemplateXml(builtInTemplateXml(), QStringLiteral("dahili rapor")));
}

bool Report::loadFromFile(const QString& path)
{
    clear();
    m_fileName = path;
    // Set on the empty definition so that a missing file still leaves the path as the origin; a
    // successful read replaces the whole definition with readTemplate's result.
    m_definition->origin = path;
    if (!QFileInfo(path).isFile())
        return false;
    m_definition = std::shared_ptr<ReportDefinition>(readTemplate(path));
    return true;
}

void Report::loadFromXml(const QByteArray& xml, const QString& origin, const QString& folder)
{
    clear();
    m_fileName = origin;
    m_definition = std::shared_ptr<ReportDefinition>(readTemplateXml(xml, origin, folder));
}

void Report::setVariable(const QString& name, const QString& expression)
{
    // Names compare case-insensitively; the first match is changed in place and no second entry is
    // added.
    for (Variable& v : m_definition->variables) {
        if (v.name.compare(name, Qt::CaseInsensitive) == 0) {
            v.expression = expression;
            return;
        }
    }
    m_definition->variables.push_back({name, expression, QString()});
}

QString Report::variable(const QString& name) const
{
    for (const Variable& v : m_definition->variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return v.expression;
    return {};
}

bool Report::hasVariable(const QString& name) const
{
    for (const Variable& v : m_definition->variables)
        if (v.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QStringList Report::variableNames() const
{
    QStringList names;
    for (const Variable& v : m_definition->variables)
        names << v.name;
    return names;
}

void Report::registerDataSet(ReportDataSet* dataSet)
{
    // Keyed by the lower-cased name, so "Kasa" and "kasa" collide and the later registration wins;
    // a null pointer is ignored.
    if (dataSet)
        m_dataSets.insert(dataSet->name().toLower(), dataSet);
}

void Report::unregisterDataSet(const QString& name)
{
    m_dataSets.remove(name.toLower());
}

ReportDataSet* Report::dataSet(const QString& name) const
{
    return m_dataSets.value(name.toLower());
}

QStringList Report::dataSetNames() const
{
    QStringList names;
    for (const ReportDataSet* ds : m_dataSets)
        names << ds->name();
    names.sort(Qt::CaseInsensitive);
    return names;
}

PageSettings Report::pageSettings() const
{
    return m_pageOverride ? *m_pageOverride : m_definition->page;
}

PreparedReport Report::prepare() const
{
    return *prepare(PrepareProgress());
}

std::optional<PreparedReport> Report::prepare(const PrepareProgress& progress) const
{
    // An invalid m_clock, which is the default, means the real time. It is read once, so every
    // page prints the same Date, Time and Now.
    const QDateTime now = m_clock.isValid() ? m_clock : QDateTime::currentDateTime();
    // The scope object lives for the whole call, so layOut and the catch blocks both run under the
    // chosen locale.
    const reportformat::LocaleScope scope(m_locale ? *m_locale : reportformat::locale());
    try {
        return layOut(m_definition, m_dataSets, pageSettings(), now, progress);
    } catch (const PrepareCancelled&) {
        return std::nullopt;
    } catch (const ReportError& e) {
        // Every message names the template, also those raised deep in an expression.
        if (e.text().contains(m_definition->origin))
            throw;
        throw ReportError(QStringLiteral("Rapor hazırlanamadı: %1: %2").arg(m_definition->origin, e.text()));
    }
}

} // namespace report
