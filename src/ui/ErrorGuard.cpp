/*
 * Runs one window handler and turns any exception it throws into an error box through dialogs(),
 * returning true only when the handler finished.
 */
#include "ui/ErrorGuard.h"

#include "data/DbError.h"
#include "ui/DialogService.h"

#include <QObject>
#include <exception>

bool guarded(QWidget* parent, const std::function<void()>& handler)
{
    QString text, details;
    try {
        handler();
        return true;
    } catch (const DbError& e) {
        text = e.text();
        details = e.details();
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("Beklenmeyen bir hata oluştu.");
    }
    dialogs().error(parent, text, details, QStringLiteral("Hata"));
    return false;
}
