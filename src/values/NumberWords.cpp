/*
 * Spells a whole number in Turkish capitals. The number is cut into groups of three digits, lowest
 * first, and each nonzero group, highest first, is worded by groupInWords and followed by its
 * magnitude word. Index zero of each table is empty, so zero digits and the lowest group's
 * magnitude add nothing.
 */
#include "values/NumberWords.h"

#include <QStringList>

#include <iterator>

namespace {

const char* const kUnits[] = {"", "BİR", "İKİ", "ÜÇ", "DÖRT", "BEŞ", "ALTI", "YEDİ", "SEKİZ", "DOKUZ"};
const char* const kTens[] = {"", "ON", "YİRMİ", "OTUZ", "KIRK", "ELLİ", "ALTMIŞ", "YETMİŞ", "SEKSEN", "DOKSAN"};
const char* const kMagnitudes[] = {"", "BİN", "MİLYON", "MİLYAR", "TRİLYON", "KATRİLYON"};
constexpr int kGroups = int(std::size(kMagnitudes));

QString word(const char* const table[], int digit)
{
    return QString::fromUtf8(table[digit]);
}

// One group of three digits, 1 to 999: "İKİYÜZ" for the hundreds (just "YÜZ" for one hundred).
QString groupInWords(int group)
{
    const int hundreds = group / 100;
    QString out;
    if (hundreds > 0)
        out = (hundreds == 1 ? QString() : word(kUnits, hundreds)) + QStringLiteral("YÜZ");
    return out + word(kTens, group / 10 % 10) + word(kUnits, group % 10);
}

} // namespace

QString FncSayiYaziIle(quint64 value)
{
    if (value == 0)
        return QStringLiteral("SIFIR");
    QList<int> groups;   // lowest first
    for (quint64 rest = value; rest > 0; rest /= 1000)
        groups.append(int(rest % 1000));
    // kGroups is 6, so 18 digits fit; from 10^18 up to the 20 digits of quint64 there are seven
    // groups, and the digits come back.
    if (groups.size() > kGroups)
        return QString::number(value);

    QString out;
    for (int g = int(groups.size()) - 1; g >= 0; --g) {
        const int group = groups[g];
        // A zero group adds neither words nor its magnitude, so 1000000 reads "BİRMİLYON".
        if (group == 0)
            continue;
        if (g == 1 && group == 1) {
            // "bin", not "bir bin"; the leading thousand keeps its mixed case.
            out += g == groups.size() - 1 ? QStringLiteral("Bin") : word(kMagnitudes, 1);
            continue;
        }
        out += groupInWords(group) + word(kMagnitudes, g);
    }
    return out;
}
