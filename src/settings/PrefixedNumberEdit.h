#pragma once

#include <QLineEdit>

// A code as the program shows it: a prefix before a number ("CH-1"). It only shows the code;
// the prefix and number edits of the code definitions set it.
class PrefixedNumberEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit PrefixedNumberEdit(QWidget* parent = nullptr);

    QString prefix() const { return m_prefix; }
    void setPrefix(const QString& prefix);
    int value() const { return m_value; }
    void setValue(int value);

private:
    void showCode();

    QString m_prefix;
    int m_value = 0;
};
