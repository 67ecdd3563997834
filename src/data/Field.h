#pragma once

#include <QString>

enum class FieldType { AutoNumber, Integer, Float, Text, Memo, DateTime, Boolean, Unknown };

// One field of a data set: its type, its size for text, and how windows show and edit it.
struct Field
{
    QString name;
    FieldType type = FieldType::Unknown;
    int size = 0;              // characters, for text fields; 0 = no limit
    bool readOnly = false;
    QString displayFormat;     // number or date display format, empty = plain
    QString editMask;          // edit mask in the classic mask language, empty = none
    QString label;             // caption for grids and messages, empty = the name
    QString defaultValue;      // a table column's default in a new file (an SQL literal), empty = none

    bool isNumeric() const { return type == FieldType::Float || type == FieldType::Integer || type == FieldType::AutoNumber; }
    QString caption() const { return label.isEmpty() ? name : label; }
};
