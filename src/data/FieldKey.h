#pragma once

#include <QString>

// Fields are found by name without regard to case: the key they are kept under.
inline QString fieldKey(const QString& name)
{
    return name.toLower();
}
