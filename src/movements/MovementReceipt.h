#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The receipt ("Tahsil Tediye Makbuzu") of one movement.
namespace MovementReceipt {

inline QString templateFile() { return QStringLiteral("KasaTahsilTediye.fr3"); }

// The amount in words: "BinİKİYÜZELLİ-TL-YETMİŞBEŞ-Kuruş" for 1250.75, "ÜÇYÜZ-TL" for 300,
// "SIFIR-TL-ELLİ-Kuruş" for 0.50; empty for 0 or less. Lira and kuruş come from the amount
// rounded to the kuruş as the amount formats round it.
QString amountText(double amount);

// The report variables, in the order they are set: TutarYaziIle, then IslemTuru and Aciklama
// for a collection (kind 0) or a payment (kind 1); other kinds set only the first.
QList<QPair<QString, QString>> variables(double amount, int islemKodu);

} // namespace MovementReceipt
