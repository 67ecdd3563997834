#pragma once

// The collations of a shared book on a PostgreSQL server (ICU, Turkish). Text columns compare
// and order by the caseless one; lower() and LIKE use the plain one, since the server cannot
// match a pattern under a caseless collation. Every statement that names them takes the names
// from here.
inline constexpr char kTurkishCollation[] = "kasa_tr_ci";
inline constexpr char kTurkishCaseCollation[] = "kasa_tr";
