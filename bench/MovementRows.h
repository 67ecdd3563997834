#pragma once

// The benchmarks' movements: kinds and amounts from one fixed sequence, so every run writes the
// same book.

#include "data/Connection.h"

#include <QString>
#include <QVariant>

class MovementRows
{
public:
    MovementRows(Connection& db, quint32 seed)
        : m_seed(seed), m_insert(db, QStringLiteral("INSERT INTO KasaHareket (KasaKodu, KasaAdi, IslemKodu, IslemTuru, EvrakKodu, Tarih, "
                                      "Aciklama, Tutar, Giren, Cikan, Kalan, TransferKodu) "
                                      "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, NULL, 0)"))
    {
    }

    // Adds movement number `number` (its document number) of the box; the description ends in a
    // number from the sequence.
    void add(int box, const QString& boxName, int number, const QVariant& date, const QString& description)
    {
        m_seed = m_seed * 1664525u + 1013904223u;
        const int kind = (m_seed >> 8) % 3 == 0 ? 1 : 0;
        const double amount = double((m_seed >> 12) % 500000) / 100.0;
        m_insert.bind(1, box);
        m_insert.bind(2, boxName);
        m_insert.bind(3, kind);
        m_insert.bind(4, kind == 0 ? QStringLiteral("GİREN") : QStringLiteral("ÇIKAN"));
        m_insert.bind(5, QStringLiteral("KS-%1").arg(number));
        m_insert.bind(6, date);
        m_insert.bind(7, description + QString::number(m_seed % 9973));
        m_insert.bind(8, amount);
        m_insert.bind(9, kind == 0 ? amount : 0.0);
        m_insert.bind(10, kind == 1 ? amount : 0.0);
        m_insert.step();
        m_insert.reset();
    }

private:
    quint32 m_seed;
    Statement m_insert;
};
