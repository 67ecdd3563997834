#pragma once

#include <QDialog>
#include <functional>

class QLineEdit;
class QPushButton;

// Asks for the database's current password and the new one twice (all masked). "Değiştir"
// checks the new one and hands both to the change; the dialog closes only when the change went
// through, so a mistyped password can be typed again.
class DatabaseKeyDialog : public QDialog
{
    Q_OBJECT

public:
    // Runs the change; true when it went through. It shows its own messages.
    using Change = std::function<bool(const QString& currentKey, const QString& newKey)>;

    DatabaseKeyDialog(Change change, QWidget* parent = nullptr);

    void BTNDegistirClick();

    QLineEdit* EdtMevcutSifre = nullptr;
    QLineEdit* EdtYeniSifre = nullptr;
    QLineEdit* EdtYeniSifreTekrar = nullptr;
    QPushButton* BTNDegistir = nullptr;
    QPushButton* BTNVazgec = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    Change m_change;
};
