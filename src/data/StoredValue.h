#pragma once

#include <QByteArray>
#include <QVariant>

// How a value is kept in the file: nothing, a whole number, a real number or UTF-8 text.
// Dates are ISO text ("2026-12-13"), with a time only where one was given.
struct StoredValue
{
    enum Kind { Null, Integer, Real, Text };
    Kind kind = Null;
    qint64 integer = 0;
    double real = 0;
    QByteArray text;
};

StoredValue toStored(const QVariant& value);
