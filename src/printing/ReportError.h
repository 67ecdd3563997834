#pragma once

#include <QString>
#include <stdexcept>

// An error while loading or preparing a report, with a Turkish text for the person that names
// the template, data set, field or variable at fault.
class ReportError : public std::runtime_error
{
public:
    explicit ReportError(const QString& text)
        : std::runtime_error(text.toUtf8().toStdString()), m_text(text) {}

    QString text() const { return m_text; }

private:
    QString m_text;
};
