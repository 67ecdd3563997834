#pragma once

#include "printing/PreparedReport.h"
#include "printing/ReportDataSet.h"
#include "printing/ReportTemplate.h"

#include <QDateTime>
#include <QHash>
#include <QLocale>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace report {

// Told the number of each page as preparing begins it; answering false cancels.
using PrepareProgress = std::function<bool(int page)>;
struct PrepareCancelled {};

// The report object: one loaded template, its variables and the named data sets it reads.
// Loading a template starts from a clean report (bands, variables, page options); the data
// sets stay registered, since they belong to the windows, not to a template.
class Report
{
public:
    Report();

    // The movement list layout the report holds until a template is loaded.
    void loadBuiltIn();
    // Clears the report, then loads the file when it exists. False when the file is missing
    // (the report is then empty); ReportError when the file cannot be read as a template.
    bool loadFromFile(const QString& path);
    void loadFromXml(const QByteArray& xml, const QString& origin, const QString& folder = QString());
    void clear();

    const ReportDefinition& definition() const { return *m_definition; }
    bool isEmpty() const { return m_definition->bands.empty(); }
    QString fileName() const { return m_fileName; }

    // A variable's value is an expression: "'Tüm'" is the text Tüm. A name the template does
    // not declare is added.
    void setVariable(const QString& name, const QString& expression);
    QString variable(const QString& name) const;
    bool hasVariable(const QString& name) const;
    QStringList variableNames() const;

    // Named data sets (not owned). A data set of the same name replaces the earlier one.
    void registerDataSet(ReportDataSet* dataSet);
    void unregisterDataSet(const QString& name);
    ReportDataSet* dataSet(const QString& name) const;
    // The names of the registered data sets, in alphabetical order.
    QStringList dataSetNames() const;

    // Page size, orientation and margins chosen in the page set-up; none: the template's.
    void setPageOverride(const std::optional<PageSettings>& page) { m_pageOverride = page; }
    PageSettings pageSettings() const;

    // Fixes the clock that Date, Time and Now read (tests); an invalid value: the real clock.
    void setClock(const QDateTime& now) { m_clock = now; }
    // The locale numbers and dates are printed in; none: the program's display locale.
    void setLocale(const std::optional<QLocale>& locale) { m_locale = locale; }

    // Lays the report out page by page. Throws ReportError naming the missing data set, field,
    // variable or the expression at fault.
    PreparedReport prepare() const;
    // The same with progress; nothing when cancelled. The data sets are never moved.
    std::optional<PreparedReport> prepare(const PrepareProgress& progress) const;

private:
    std::shared_ptr<ReportDefinition> m_definition;
    QString m_fileName;
    QHash<QString, ReportDataSet*> m_dataSets;  // lower-case name
    std::optional<PageSettings> m_pageOverride;
    QDateTime m_clock;
    std::optional<QLocale> m_locale;
};

// The built-in movement list template as XML.
QByteArray builtInTemplateXml();

} // namespace report
