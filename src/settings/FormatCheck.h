#pragma once

// The three formats the other windows read from the settings must work before they are kept:
// an amount format that shows the digits of an amount, a date format that shows a date, and
// an edit mask the edit fields can take.

#include <QString>
#include <optional>

struct SettingsValues;

bool isUsableAmountFormat(const QString& format);
bool isUsableDateFormat(const QString& format);
bool isUsableEditMask(const QString& mask);

struct FormatProblem
{
    enum class Field { Amount, Date, EditMask };
    Field field;
    QString message;   // Turkish, names the field
};

// The first of the three formats that does not work, if any.
std::optional<FormatProblem> checkDisplayFormats(const SettingsValues& values);
