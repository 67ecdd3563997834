#pragma once

// The collation of the text columns on a PostgreSQL server: Turkish letters, without regard
// to case (ICU, level 2). Every statement that names it takes the name from here.
inline constexpr char kTurkishCollation[] = "kasa_tr";
