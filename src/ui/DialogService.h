#pragma once

#include <QColor>
#include <QString>
#include <memory>
#include <optional>

class QWidget;
class QDialog;

// A piece of work the person may stop, as the dialog service shows it.
class WorkProgress
{
public:
    virtual ~WorkProgress() = default;
    // Called now and then while the work goes on; false once the person pressed "İptal".
    virtual bool goesOn() = 0;
};

// Every message box, question box and modal showing of the program goes through this one
// interface. The program uses Qt's boxes; tests install a script of answers instead, so no
// test ever waits on a real modal loop.
class DialogService
{
public:
    enum class Icon { None, Information, Warning, Question, Error };
    enum class Choice { Yes, No, Cancel };

    virtual ~DialogService() = default;

    // A message with an OK button.
    virtual void message(QWidget* parent, const QString& text, const QString& caption = QString(),
                         Icon icon = Icon::Information) = 0;
    // An error with an OK button; the technical words, when there are any, in a details area
    // the person may open. By default the text alone as a message.
    virtual void error(QWidget* parent, const QString& text, const QString& details, const QString& caption);
    // A question with the buttons Yes and No; true only for Yes.
    virtual bool question(QWidget* parent, const QString& text, const QString& caption,
                          Icon icon = Icon::Question) = 0;
    // A question with the buttons Evet, Hayır and İptal; closing the box counts as İptal.
    virtual Choice choose(QWidget* parent, const QString& text, const QString& caption,
                          Icon icon = Icon::Question) = 0;
    // Shows a dialog modally and returns its result code (QDialog::Accepted / Rejected).
    virtual int showModal(QDialog* dialog) = 0;
    // The colour dialog, starting on initial; nothing when the person cancels.
    virtual std::optional<QColor> chooseColour(QWidget* parent, const QColor& initial) = 0;
    // The open-file dialog with a name filter ("Resimler (*.png *.jpg)"); an empty text when
    // the person cancels.
    virtual QString chooseOpenFile(QWidget* parent, const QString& caption, const QString& filter) = 0;

    // Work that may take long and that the person may stop: once it has gone on for half a
    // second a box shows the text with an "İptal" button, and goesOn() takes the events of that
    // box (the parent's window is not repainted meanwhile: it may not read while the work runs).
    // The box closes when the object goes.
    virtual std::unique_ptr<WorkProgress> startWork(QWidget* parent, const QString& text);

    // The service in force; Qt's boxes unless a test installed another one.
    static DialogService& instance();
    // Installs a service (not owned); nullptr goes back to Qt's boxes.
    static void install(DialogService* service);
};

// Shorthand for the service in force.
inline DialogService& dialogs() { return DialogService::instance(); }

// Shows a window maximised and modally. It covers the screen's free area itself first, so a
// first showing is as large as the later ones even where the window manager does not maximise
// a dialog, or one it may not resize.
int showModalMaximised(QDialog* dialog);
