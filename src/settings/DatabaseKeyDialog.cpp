/*
 * Builds the password-change dialog and checks the new key before handing both keys to the Change
 * callback. The three masked edits, the two buttons and the click handler are public, so they can
 * be reached from outside the dialog. The dialog is accepted only when the callback returns true,
 * and every showing starts with empty fields.
 */
#include "settings/DatabaseKeyDialog.h"

#include "settings/DatabaseKeyChange.h"
#include "ui/DialogService.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QLineEdit* passwordEdit(const char* name)
{
    // The edit is made without a parent; the form row reparents it to the dialog once the layout
    // is installed.
    auto* edit = new QLineEdit;
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    edit->setMinimumWidth(220);
    return edit;
}

} // namespace

DatabaseKeyDialog::DatabaseKeyDialog(Change change, QWidget* parent) : QDialog(parent), m_change(std::move(change))
{
    setObjectName(QStringLiteral("DatabaseKeyDialog"));
    setWindowTitle(QStringLiteral("Veri Tabanı Şifresini Değiştir"));

    EdtMevcutSifre = passwordEdit("EdtMevcutSifre");
    EdtYeniSifre = passwordEdit("EdtYeniSifre");
    EdtYeniSifreTekrar = passwordEdit("EdtYeniSifreTekrar");
    BTNDegistir = new QPushButton(QStringLiteral("Değiştir"));
    BTNDegistir->setObjectName(QStringLiteral("BTNDegistir"));
    BTNDegistir->setDefault(true);
    BTNVazgec = new QPushButton(QStringLiteral("Vazgeç"));
    BTNVazgec->setObjectName(QStringLiteral("BTNVazgec"));

    auto* note = new QLabel(QStringLiteral("Veri tabanı dosyası yeni şifreyle yeniden şifrelenir. Yeni şifre en az %1 "
                                           "karakter olmalıdır; unutulan şifre geri alınamaz.")
                                .arg(DatabaseKeyChange::MinimumLength));
    note->setWordWrap(true);

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Mevcut Şifre"), EdtMevcutSifre);
    form->addRow(QStringLiteral("Yeni Şifre"), EdtYeniSifre);
    form->addRow(QStringLiteral("Yeni Şifre (Tekrar)"), EdtYeniSifreTekrar);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(BTNDegistir);
    buttons->addWidget(BTNVazgec);
    // Giving this installs the layout on the dialog, which then owns the label, the edits and the
    // buttons of the nested layouts.
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(form);
    layout->addLayout(buttons);

    connect(BTNDegistir, &QPushButton::clicked, this, &DatabaseKeyDialog::BTNDegistirClick);
    // Cancel rejects without clearing the fields; showEvent empties them before the next showing.
    connect(BTNVazgec, &QPushButton::clicked, this, &QDialog::reject);
}

void DatabaseKeyDialog::showEvent(QShowEvent* event)
{
    // No password stays in the dialog from one showing to the next.
    EdtMevcutSifre->clear();
    EdtYeniSifre->clear();
    EdtYeniSifreTekrar->clear();
    EdtMevcutSifre->setFocus();
    QDialog::showEvent(event);
}

void DatabaseKeyDialog::BTNDegistirClick()
{
    const QString problem = DatabaseKeyChange::newKeyProblem(EdtYeniSifre->text(), EdtYeniSifreTekrar->text());
    // A short or mismatched new key never reaches the callback; focus goes back to the new key,
    // and the current key stays typed.
    if (!problem.isEmpty()) {
        dialogs().message(this, problem, QStringLiteral("Uyarı"), DialogService::Icon::Warning);
        EdtYeniSifre->setFocus();
        return;
    }
    // When the callback returns false the fields are kept so a mistyped password can be corrected;
    // the callback has already shown its own message.
    if (m_change(EdtMevcutSifre->text(), EdtYeniSifre->text())) {
        // The passwords are cleared before accept so they do not stay in the widgets after a
        // successful change.
        EdtMevcutSifre->clear();
        EdtYeniSifre->clear();
        EdtYeniSifreTekrar->clear();
        accept();
    }
}
