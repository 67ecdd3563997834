/*
 * Counts a box's notes and coins and settles the count against the book. CashCountSheet keeps one
 * piece count per denomination and sums the lines in whole kuruş, so totals are exact.
 * CashCountStore::balance sums the box's KasaHareket rows. save runs inside one transaction under
 * a lock on the box's KasaTanim row: it reads the balance again, refuses when that differs from
 * the balance the person was shown, writes a settling movement when the count differs from the
 * book, and then writes the KasaSayim row that refers to that movement. The caller passes save the
 * balance it got from balance().
 */
#include "cash/CashCount.h"

#include "data/Connection.h"
#include "data/DbError.h"
#include "values/DisplayFormat.h"

// The order runs from largest to smallest worth and is the index every other method uses:
// setCount, count, lineTotal, the KasaSayim columns in save and the printed lines all follow it,
// so reordering entries would move counts into other columns.
const std::array<Denomination, CashCountSheet::kDenominations>& CashCountSheet::denominations()
{
    static const std::array<Denomination, kDenominations> all{{
        {20000, "200 TL", "Adet200TL"}, {10000, "100 TL", "Adet100TL"}, {5000, "50 TL", "Adet50TL"},
        {2000, "20 TL", "Adet20TL"},    {1000, "10 TL", "Adet10TL"},    {500, "5 TL", "Adet5TL"},
        {100, "1 TL", "Adet1TL"},       {50, "50 Kr", "Adet50Kr"},      {25, "25 Kr", "Adet25Kr"},
        {10, "10 Kr", "Adet10Kr"},      {5, "5 Kr", "Adet5Kr"},
    }};
    return all;
}

// A refused call leaves the stored count as it was. For example, setCount(0, 3) records three 200
// TL notes, and setCount(0, -1) or setCount(11, 1) returns false.
bool CashCountSheet::setCount(int index, int pieces)
{
    if (index < 0 || index >= kDenominations || pieces < 0 || pieces > kMaxPieces)
        return false;
    m_counts[index] = pieces;
    return true;
}

Money CashCountSheet::lineTotal(int index) const
{
    // Worth times pieces in qint64 kuruş: index 7 (50 Kr) with 3 pieces gives 150 kuruş, which is
    // 1.50 TL. at() checks the index.
    return Money::fromKurus(denominations().at(index).kurus * m_counts.at(index));
}

Money CashCountSheet::total() const
{
    // Summing in integer kuruş keeps the sheet total free of the rounding that adding doubles
    // would bring.
    qint64 kurus = 0;
    for (int i = 0; i < kDenominations; ++i)
        kurus += lineTotal(i).kurus();
    return Money::fromKurus(kurus);
}

Money CashCountStore::balance(int boxCode)
{
    // A box with no movements still gets one row, with NULL sums. Both NULLs are read as 0 below,
    // so its balance is 0.
    Statement st(m_db, QStringLiteral("Select Sum(Giren), Sum(Cikan) from KasaHareket Where KasaKodu=?1"));
    st.bind(1, boxCode);
    double in = 0, out = 0;
    if (st.step()) {
        in = st.isNull(0) ? 0 : st.doubleValue(0);
        out = st.isNull(1) ? 0 : st.doubleValue(1);
    }
    // For example, Giren 150.25 and Cikan 50.00 give 100.25. Money::fromDouble yields nothing when
    // the double is not a usable amount, and then nothing is saved.
    const auto money = Money::fromDouble(amountDifference(in, out));
    if (!money)
        throw DbError(QStringLiteral("Kasanın bakiyesi okunamadı: toplamlar geçerli bir tutar değil."));
    return *money;
}

CashCountStore::Saved CashCountStore::save(int boxCode, const QString& boxName, const CashCountSheet& sheet,
                                           Money shownBalance, const QDateTime& at)
{
    // Everything up to tx.commit() at the end, including both inserts, belongs to this
    // transaction.
    Transaction tx(m_db);
    // Two tills counting or saving into one box wait for each other here.
    m_db.lockRow(QStringLiteral("KasaTanim"), QStringLiteral("KasaKodu"), boxCode);
    Saved saved;
    // Read under the lock, so the balance compared and stored is the one in force while this count
    // is written.
    saved.balance = balance(boxCode);
    // The comparison is exact to the kuruş, and the throw comes before any row is inserted.
    if (saved.balance != shownBalance)
        throw DbError(QStringLiteral("Sayım sırasında kasanın bakiyesi değişti (şimdi %1). Sayım kaydedilmedi; "
                                     "bakiyeyi yenileyip farkı yeniden kontrol ediniz.")
                          .arg(formatFloat(QStringLiteral("###,###,##0.00"), saved.balance.toDouble())));
    // Counted 1,000.00 against a book of 1,012.50 gives -12.50, which becomes a movement out of
    // 12.50.
    saved.difference = countDifference(sheet.total(), saved.balance);
    // An exact match writes no movement, and movementKey stays 0 in the KasaSayim row.
    if (saved.difference.kurus() != 0)
        saved.movementKey = addMovement(boxCode, boxName, saved.difference, at.date());

    // Columns and values are appended in step, so the nth value goes to the nth column.
    QStringList columns{QStringLiteral("Tarih"), QStringLiteral("KasaKodu"), QStringLiteral("KasaAdi")};
    QVariantList values{at, boxCode, boxName};
    for (int i = 0; i < CashCountSheet::kDenominations; ++i) {
        columns << QString::fromLatin1(CashCountSheet::denominations()[i].field);
        values << sheet.count(i);
    }
    columns << QStringLiteral("SayilanTutar") << QStringLiteral("DefterBakiye") << QStringLiteral("Fark")
            << QStringLiteral("KasaHareketKodu");
    values << sheet.total().toDouble() << saved.balance.toDouble() << saved.difference.toDouble() << saved.movementKey;
    // One numbered parameter per column: 3 head columns, 11 counts and 4 result columns make ?1 to
    // ?18.
    QStringList marks;
    for (int i = 1; i <= columns.size(); ++i)
        marks << QStringLiteral("?%1").arg(i);
    m_db.execute(QStringLiteral("INSERT INTO KasaSayim (%1) VALUES (%2)").arg(columns.join(QLatin1Char(',')), marks.join(QLatin1Char(','))),
                 values);
    // The key is read right after this insert, before anything else runs on the connection.
    saved.countKey = m_db.lastInsertId();
    tx.commit();
    return saved;
}

qint64 CashCountStore::addMovement(int boxCode, const QString& boxName, Money difference, const QDate& day)
{
    // The sign picks the direction and the amount stays positive. A difference of -1250 kuruş
    // gives in = false, 12.50 in Cikan, IslemKodu 1 and IslemTuru "ÇIKAN".
    const bool in = difference.kurus() > 0;
    const double amount = Money::fromKurus(in ? difference.kurus() : -difference.kurus()).toDouble();
    m_db.execute(QStringLiteral("INSERT INTO KasaHareket (KasaKodu, KasaAdi, IslemKodu, IslemTuru, Tarih, Aciklama, "
                                "Tutar, Giren, Cikan, TransferKodu) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, 0)"),
                 {boxCode, boxName, in ? 0 : 1, in ? QStringLiteral("GİREN") : QStringLiteral("ÇIKAN"), day,
                  differenceDescription(), amount, in ? amount : 0.0, in ? 0.0 : amount});
    // The key of the row just inserted, used for its own document code.
    const qint64 key = m_db.lastInsertId();
    // The document code every movement gets when none was typed.
    m_db.execute(QStringLiteral("UPDATE KasaHareket SET EvrakKodu=?1 WHERE KasaHareketKodu=?2"),
                 {QStringLiteral("KS-") + QString::number(key), key});
    return key;
}
