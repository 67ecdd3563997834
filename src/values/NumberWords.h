#pragma once

#include <QString>
#include <QtGlobal>

// A whole number in Turkish words, capitals written together: 125 gives "YÜZYİRMİBEŞ",
// 15300 gives "ONBEŞBİNÜÇYÜZ". Groups of three digits take their magnitude word (BİN, MİLYON,
// MİLYAR, TRİLYON, KATRİLYON) unless the whole group is zero; a leading thousand reads "Bin"
// (1250 gives "BinİKİYÜZELLİ"), an inner one "BİN" (1001000 gives "BİRMİLYONBİN"). Zero reads
// "SIFIR". Up to 18 digits are worded; a larger number comes back as its digits.
QString FncSayiYaziIle(quint64 value);
