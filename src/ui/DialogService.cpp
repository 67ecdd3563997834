/*
 * Qt implementation of DialogService: message boxes, questions, colour and file pickers, modal
 * dialogs, and a progress box for long work. instance() returns an installed service if there is
 * one and otherwise a static QtDialogService, so install can route every dialog through another
 * implementation. startWork hands out a QtWorkProgress that shows nothing for the first 500 ms.
 * After that it shows a cancellable modal box and processes events at most about every 30 ms, and
 * only when goesOn is called. The work must therefore call goesOn regularly, or the box freezes.
 */
#include "ui/DialogService.h"

#include <QApplication>
#include <QColorDialog>
#include <QDialog>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QMessageBox>
#include <QPointer>
#include <QScreen>
#include <QProgressDialog>
#include <QPushButton>

namespace {

QMessageBox::Icon toQt(DialogService::Icon icon)
{
    switch (icon) {
    case DialogService::Icon::Information: return QMessageBox::Information;
    case DialogService::Icon::Warning: return QMessageBox::Warning;
    case DialogService::Icon::Question: return QMessageBox::Question;
    case DialogService::Icon::Error: return QMessageBox::Critical;
    case DialogService::Icon::None: break;
    }
    // Icon::None and any value not listed give a box without an icon.
    return QMessageBox::NoIcon;
}

class QtWorkProgress : public WorkProgress
{
public:
    QtWorkProgress(QWidget* parent, const QString& text) : m_parent(parent), m_text(text) { m_clock.start(); }

    ~QtWorkProgress() override
    {
        // The box is destroyed before updates are switched back on, so the window repaints without
        // it.
        m_box.reset();
        if (m_frozen)
            m_frozen->setUpdatesEnabled(true);
    }

    bool goesOn() override
    {
        // For the first 500 ms no box exists and no events are processed, so the work cannot be
        // cancelled yet.
        if (m_clock.elapsed() < 500)
            return true;
        if (!m_box) {
            // The window behind would read its rows to repaint, while the work holds the database.
            if (m_parent) {
                // The parent's top-level window stops repainting until the progress object is
                // destroyed. QPointer skips the re-enable if that window is deleted first.
                m_frozen = m_parent->window();
                m_frozen->setUpdatesEnabled(false);
            }
            // A range of 0 to 0 makes the bar a busy indicator with no percentage.
            m_box = std::make_unique<QProgressDialog>(m_text, QStringLiteral("İptal"), 0, 0, m_parent);
            m_box->setWindowTitle(QStringLiteral("Lütfen bekleyin"));
            m_box->setWindowModality(Qt::ApplicationModal);
            m_box->setMinimumDuration(0);
            m_box->show();
            m_events.start();
            // Events are processed once right after show so the box appears before the work
            // continues.
            QCoreApplication::processEvents();
        }
        // The box's events some 30 times a second: the work itself goes on in between.
        if (m_events.elapsed() >= 30) {
            QCoreApplication::processEvents();
            m_events.restart();
        }
        // Once İptal has been pressed, every later call returns false.
        return !m_box->wasCanceled();
    }

private:
    QPointer<QWidget> m_parent;
    QString m_text;
    QElapsedTimer m_clock;
    QElapsedTimer m_events;
    std::unique_ptr<QProgressDialog> m_box;
    QPointer<QWidget> m_frozen;
};

class QtDialogService : public DialogService
{
public:
    void message(QWidget* parent, const QString& text, const QString& caption, Icon icon) override
    {
        // An empty caption is replaced by the application's display name. question and choose use
        // the caption as given.
        QMessageBox box(toQt(icon), caption.isEmpty() ? QApplication::applicationDisplayName() : caption,
                        text, QMessageBox::Ok, parent);
        box.exec();
    }

    void error(QWidget* parent, const QString& text, const QString& details, const QString& caption) override
    {
        QMessageBox box(QMessageBox::Critical, caption.isEmpty() ? QApplication::applicationDisplayName() : caption, text,
                        QMessageBox::Ok, parent);
        if (!details.isEmpty()) {
            box.setDetailedText(details);
            // The box's own button says "Show Details..."; it is named in Turkish, also after each press.
            for (QAbstractButton* button : box.buttons()) {
                if (box.buttonRole(button) != QMessageBox::ActionRole)
                    continue;
                button->setText(QStringLiteral("Ayrıntılar…"));
                // The connection's context is the button itself, so it ends when the button goes.
                QObject::connect(button, &QAbstractButton::clicked, button,
                                 [button] { button->setText(QStringLiteral("Ayrıntılar…")); });
            }
        }
        box.exec();
    }

    bool question(QWidget* parent, const QString& text, const QString& caption, Icon icon) override
    {
        QMessageBox box(toQt(icon), caption, text, QMessageBox::Yes | QMessageBox::No, parent);
        box.setDefaultButton(QMessageBox::Yes);
        return box.exec() == QMessageBox::Yes;
    }

    Choice choose(QWidget* parent, const QString& text, const QString& caption, Icon icon) override
    {
        QMessageBox box(toQt(icon), caption, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, parent);
        box.button(QMessageBox::Yes)->setText(QStringLiteral("Evet"));
        box.button(QMessageBox::No)->setText(QStringLiteral("Hayır"));
        box.button(QMessageBox::Cancel)->setText(QStringLiteral("İptal"));
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::Cancel);
        // Escape and closing the box both come back as Cancel, as does any other result.
        switch (box.exec()) {
        case QMessageBox::Yes: return Choice::Yes;
        case QMessageBox::No: return Choice::No;
        default: return Choice::Cancel;
        }
    }

    int showModal(QDialog* dialog) override { return dialog->exec(); }

    std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial) override
    {
        const QColor colour = QColorDialog::getColor(initial, parent);
        // QColorDialog returns an invalid colour when cancelled, which becomes nullopt.
        return colour.isValid() ? std::optional<QColor>(colour) : std::nullopt;
    }

    QString chooseOpenFile(QWidget* parent, const QString& caption, const QString& filter) override
    {
        // A cancelled dialog gives an empty string.
        return QFileDialog::getOpenFileName(parent, caption, QString(), filter);
    }
};

// The installed service is not owned here; it must outlive every call to instance().
DialogService* g_installed = nullptr;

} // namespace

// The base version shows no details, only the text as an error message.
void DialogService::error(QWidget* parent, const QString& text, const QString&, const QString& caption)
{
    message(parent, text, caption, Icon::Error);
}

std::unique_ptr<WorkProgress> DialogService::startWork(QWidget* parent, const QString& text)
{
    return std::make_unique<QtWorkProgress>(parent, text);
}

DialogService& DialogService::instance()
{
    static QtDialogService qtService;
    // The Qt service is built on the first call and is used whenever nothing is installed.
    return g_installed ? *g_installed : qtService;
}

void DialogService::install(DialogService* service)
{
    // Passing null returns to the Qt service.
    g_installed = service;
}

int showModalMaximised(QDialog* dialog)
{
    // The dialog is sized to its screen's available area and also marked maximised, then shown
    // through instance(), so an installed service receives it too.
    if (QScreen* screen = dialog->screen())
        dialog->setGeometry(screen->availableGeometry());
    dialog->setWindowState(dialog->windowState() | Qt::WindowMaximized);
    return dialogs().showModal(dialog);
}
