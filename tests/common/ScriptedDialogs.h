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
    // Answers for the next Evet / Hayır / İptal questions; beyond the script they are İptal.
    std::deque<Choice> choices;
    // Called for each modal showing with the dialog; returns the dialog's result.
    std::function<int(QDialog*)> onModal;
    // Answers for the next colour and file dialogs, in order; beyond the script they are
    // cancelled.
    std::deque<std::optional<QColor>> colours;
    std::deque<QString> files;
    // Work the person may stop: İptal is pressed at the given call of goesOn() (1 the first),
    // never when 0.
    int cancelWorkAt = 0;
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

    Choice choose(QWidget*, const QString& text, const QString& caption, Icon) override
    {
        shown.append({QStringLiteral("choice"), caption, text});
        return next(choices).value_or(Choice::Cancel);
    }

    std::optional<QColor> chooseColour(QWidget*, const QColor& initial) override
    {
        shown.append({QStringLiteral("colour"), QString(), initial.name()});
        return next(colours);
    }

    QString chooseOpenFile(QWidget*, const QString& caption, const QString& filter) override
    {
        shown.append({QStringLiteral("file"), caption, filter});
        return next(files).value_or(QString());
    }

    std::unique_ptr<WorkProgress> startWork(QWidget*, const QString& text) override
    {
        struct Work : WorkProgress
        {
            int calls = 0;
            int cancelAt = 0;
            bool goesOn() override { return cancelAt == 0 || ++calls < cancelAt; }
        };
        shown.append({QStringLiteral("work"), QString(), text});
        auto work = std::make_unique<Work>();
        work->cancelAt = cancelWorkAt;
        return work;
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

private:
    template <typename T>
    static std::optional<T> next(std::deque<T>& script)
    {
        if (script.empty())
            return std::nullopt;
        T answer = script.front();
        script.pop_front();
        return answer;
    }
    template <typename T>
    static std::optional<T> next(std::deque<std::optional<T>>& script)
    {
        if (script.empty())
            return std::nullopt;
        std::optional<T> answer = script.front();
        script.pop_front();
        return answer;
    }
};
