/*
 * A read-only line edit whose text is rebuilt as prefix then number whenever either changes;
 * prefix "CH-" and 1 give "CH-1".
 */
#include "settings/PrefixedNumberEdit.h"

PrefixedNumberEdit::PrefixedNumberEdit(QWidget* parent) : QLineEdit(parent)
{
    setReadOnly(true);
    showCode();
}

void PrefixedNumberEdit::setPrefix(const QString& prefix)
{
    m_prefix = prefix;
    showCode();
}

void PrefixedNumberEdit::setValue(int value)
{
    m_value = value;
    showCode();
}

void PrefixedNumberEdit::showCode()
{
    setText(m_prefix + QString::number(m_value));
}
