#pragma once

#include "common/QtPrint.h"
#include "ui/DialogService.h"

#include <QDialog>
#include <QStringList>
#include <deque>
#include <functional>

// A dialog service for tests: answers questions from a script, records every text shown and
// runs a callback in place of each modal loop (the dialog stays shown while it runs).
class ScriptedDialogs : public DialogService
{
public:
    struct Shown { QString kind; QString caption; QString text; };

    ScriptedDialogs() { DialogService::install(this); }
    ~ScriptedDialogs() override { DialogService::install(nullptr); }

    // Answers for the next questions, in order; a question beyond the script is answered No.
    std::deque<bool> answers;
    // Called for each modal showing with the dialog; returns the dialog's result.
    std::function<int(QDialog*)> onModal;
    // Everything shown, in order.
    QList<Shown> shown;

    QStringList texts() const
    {
        QStringList all;
        for (const auto& s : shown)
            all << s.text;
        return all;
    }

    void message(QWidget*, const QString& text, const QString& caption, Icon) override
    {
        shown.append({QStringLiteral("message"), caption, text});
    }

    bool question(QWidget*, const QString& text, const QString& caption, Icon) override
    {
        shown.append({QStringLiteral("question"), caption, text});
        if (answers.empty())
            return false;
        bool a = answers.front();
        answers.pop_front();
        return a;
    }

    int showModal(QDialog* dialog) override
    {
        shown.append({QStringLiteral("modal"), dialog->windowTitle(), dialog->objectName()});
        int result = QDialog::Rejected;
        dialog->show();
        if (onModal)
            result = onModal(dialog);
        dialog->hide();
        dialog->setResult(result);
        return result;
    }
};
