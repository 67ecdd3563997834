#pragma once

#include "printing/ReportTemplate.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <utility>

// Writes a report definition back in the template format the reader reads. The template is
// first made a plain element tree, which the designer edits and keeps for undo.
namespace report {

struct XmlElement
{
    QString name;
    QList<std::pair<QString, QString>> attributes;
    QString text;
    QList<XmlElement> children;

    QString attribute(const QString& key) const;
    bool hasAttribute(const QString& key) const;
    // An empty value removes the attribute.
    void setAttribute(const QString& key, const QString& value);
    bool operator==(const XmlElement&) const = default;
};

// A length in millimetres as templates write it: at most two decimals, no trailing zeros.
QString millimetres(double mm);

XmlElement templateTree(const ReportDefinition& def);
XmlElement bandElement(const Band& band);
XmlElement objectElement(const ReportObject& object, const FontSpec& pageFont);
QByteArray writeXml(const XmlElement& report);
QByteArray writeTemplateXml(const ReportDefinition& def);

} // namespace report
