#pragma once

#include "data/Field.h"

#include <QList>

// Field lists of the cash windows' data sets. A size given here is the length an edit allows;
// types come from the file.
namespace CashFields {

inline Field field(const char* name, int size = 0)
{
    Field f;
    f.name = QString::fromLatin1(name);
    f.size = size;
    return f;
}

} // namespace CashFields
