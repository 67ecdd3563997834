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

// The box list of the picker and of the daily analysis: every column of KasaTanim.
inline QList<Field> boxList()
{
    return {field("KasaKodu"), field("KasaAdi", 50), field("Aciklama", 100), field("Adres", 100),
            field("TopGiren"), field("TopCikan"), field("TopKalan"), field("Yetkili", 30),
            field("DevirGiren"), field("DevirCikan"), field("DevirKalan")};
}

// A whole box row (KasaTanim), as the box list and the cash book declare it.
inline QList<Field> boxRow()
{
    return {field("KasaKodu"), field("KasaAdi", 50), field("Aciklama", 50), field("Adres", 100),
            field("TopGiren"), field("TopCikan"), field("TopKalan"), field("Yetkili", 50),
            field("DevirGiren"), field("DevirCikan"), field("DevirKalan")};
}

} // namespace CashFields
