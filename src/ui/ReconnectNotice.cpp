/*
 * Supplies a reconnect watcher whose state, a progress dialog and a timer, lives in a shared
 * Notice. The returned function captures that Notice, so each call sees what earlier calls set up.
 * A call with false closes the dialog and resets the timer.
 */
#include "ui/ReconnectNotice.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QProgressDialog>
#include <memory>

namespace {

struct Notice
{
    std::unique_ptr<QProgressDialog> dialog;
    QElapsedTimer since;

    bool operator()(bool trying)
    {
        if (!trying) {
            dialog.reset();
            since.invalidate();
            return true;
        }
        if (!since.isValid())
            since.start();
        // A link made again at once shows nothing.
        if (!dialog && since.elapsed() > 300 && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            dialog = std::make_unique<QProgressDialog>(QStringLiteral("Sunucuya yeniden bağlanılıyor…"), QStringLiteral("İptal"), 0, 0);
            dialog->setWindowTitle(QStringLiteral("Veri Tabanı Sunucusu"));
            dialog->setWindowModality(Qt::ApplicationModal);
            dialog->setMinimumDuration(0);
            dialog->show();
        }
        // Events are processed on every call, so the dialog paints and a press of its cancel
        // button is registered while the caller keeps retrying.
        QCoreApplication::processEvents();
        return !(dialog && dialog->wasCanceled());
    }
};

} // namespace

std::function<bool(bool)> reconnectNotice()
{
    auto notice = std::make_shared<Notice>();
    return [notice](bool trying) { return (*notice)(trying); };
}
