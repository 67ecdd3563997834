#pragma once

#include <QHash>
#include <QString>
#include <QTranslator>

// Translates the toolkit's own texts (button captions, standard dialogs, context menus) from
// the program's translation file "FrTurkce.ini": sections name the toolkit's contexts, and
// each line is "English text = Turkish text". See the file's head for the escapes.
class Translator : public QTranslator
{
    Q_OBJECT

public:
    explicit Translator(QObject* parent = nullptr);

    // Reads the file; false when it is missing or unreadable (the texts stay as they were).
    bool loadIni(const QString& path);
    // Reads the translations from text in the same format (the file's contents).
    void loadText(const QString& text);
    int count() const { return int(m_texts.size()); }

    QString translate(const char* context, const char* sourceText, const char* disambiguation = nullptr,
                      int n = -1) const override;
    bool isEmpty() const override { return m_texts.isEmpty(); }

private:
    QHash<QString, QString> m_texts;   // key: context + '\x1f' + source text
};
