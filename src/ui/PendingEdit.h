#pragma once

#include <QList>

class Query;
class QWidget;

// The rows a window's grids edit in place, settled before the window is left or lists again,
// so that nothing typed is written without the person's word. A row being edited that holds
// no change (a new row nothing was typed into) is dropped. When a row holds a change the person
// is asked "Değişiklikler kaydedilsin mi?": Evet saves the changed rows, Hayır drops them,
// İptal leaves them as they are. Moving to another row in a grid still saves, as it always did.
namespace PendingEdit {

// True when a row of these data sets holds a change.
bool hasChanges(const QList<Query*>& rows);

// True when the caller may go on (nothing changed, Evet and saved, or Hayır); false on İptal,
// with every row left as it was. A save that fails throws DbError and leaves its row edited.
bool settle(QWidget* parent, const QList<Query*>& rows);

} // namespace PendingEdit
