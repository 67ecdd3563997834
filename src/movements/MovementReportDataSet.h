#pragma once

#include "printing/QueryReportDataSet.h"

#include <functional>

// The movement list as templates see it: the data set's own fields and the running balance
// "Bakiye" of each row (empty when the list does not show it).
class MovementReportDataSet : public QueryReportDataSet
{
public:
    using Balance = std::function<QVariant(int row)>;
    using Format = std::function<QString()>;
    MovementReportDataSet(const QString& name, Query* source, Balance balance, Format amountFormat);

    static QString balanceField() { return QStringLiteral("Bakiye"); }

    QStringList fieldNames() const override;
    bool hasField(const QString& field) const override;
    QVariant value(int row, const QString& field) const override;
    QString displayFormat(const QString& field) const override;

private:
    static bool isBalance(const QString& field) { return field.compare(balanceField(), Qt::CaseInsensitive) == 0; }

    Balance m_balance;
    Format m_format;
};
