/*
 * Turns a QVariant into one of the four stored kinds; a null or invalid value gives Null.
 */
#include "data/StoredValue.h"

#include <QDate>
#include <QDateTime>

StoredValue toStored(const QVariant& value)
{
    StoredValue out;
    if (!value.isValid() || value.isNull())
        return out;
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        // A Bool is stored as the integer 1 or 0.
        out.kind = StoredValue::Integer;
        out.integer = value.toLongLong();
        return out;
    case QMetaType::Double:
    case QMetaType::Float:
        out.kind = StoredValue::Real;
        out.real = value.toDouble();
        return out;
    case QMetaType::QDate:
        out.kind = StoredValue::Text;
        out.text = value.toDate().toString(Qt::ISODate).toUtf8();
        return out;
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        out.kind = StoredValue::Text;
        // A datetime at exactly midnight is stored as its date alone, "2016-03-05", and any other
        // with whole seconds, "2016-03-05 14:30:00": the two forms parseStoredDate reads back.
        out.text = (dt.time() == QTime(0, 0) ? dt.date().toString(Qt::ISODate)
                                             : dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))).toUtf8();
        return out;
    }
    default:
        out.kind = StoredValue::Text;
        out.text = value.toString().toUtf8();
        return out;
    }
}
