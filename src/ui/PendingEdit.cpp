/*
 * Settles grid rows before a window is left. Edits that hold no change are cancelled without
 * asking, then one question covers every real change, and the answer is applied to each changed
 * row.
 */
#include "ui/PendingEdit.h"

#include "data/Query.h"
#include "ui/DialogService.h"

#include <algorithm>

namespace PendingEdit {

namespace {

bool changed(const Query* q)
{
    return q && q->isOpen() && q->isEditing() && q->isModified();
}

} // namespace

bool hasChanges(const QList<Query*>& rows)
{
    return std::any_of(rows.begin(), rows.end(), changed);
}

bool settle(QWidget* parent, const QList<Query*>& rows)
{
    // These empty edits are cancelled first, so an untouched new row never brings up the question.
    for (Query* q : rows)
        if (q && q->isOpen() && q->isEditing() && !q->isModified())
            q->cancel();
    if (!hasChanges(rows))
        return true;
    const DialogService::Choice choice = dialogs().choose(parent, QStringLiteral("Değişiklikler kaydedilsin mi?"),
                                                          QStringLiteral("DİKKAT"), DialogService::Icon::Question);
    if (choice == DialogService::Choice::Cancel)
        return false;
    for (Query* q : rows) {
        // Only rows still open, edited and modified are posted or cancelled; null or closed rows
        // are skipped.
        if (!changed(q))
            continue;
        if (choice == DialogService::Choice::Yes)
            q->post();
        else
            q->cancel();
    }
    return true;
}

} // namespace PendingEdit
