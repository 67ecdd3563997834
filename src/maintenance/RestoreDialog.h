#pragma once

#include "book/CashBackup.h"

#include <QDialog>

class QPushButton;
class QTableWidget;

// "Yedekten Geri Yükle": the backups of the cash book with the moment each was taken, why (the
// copy taken before a restore), its size and the number of movements it holds, newest first. The person picks one; the owner restores.
class RestoreDialog : public QDialog
{
    Q_OBJECT

public:
    RestoreDialog(const QString& dataFolder, const QString& password, QWidget* parent = nullptr);

    // Reads the folder again (and counts each copy's movements).
    void reload();
    QList<CashBackup::BackupFile> backups() const { return m_backups; }
    // The chosen copy, or none.
    std::optional<CashBackup::BackupFile> chosen() const;
    void choose(int row);

    QTableWidget* LSTYedekler = nullptr;
    QPushButton* BTNGeriYukle = nullptr;
    QPushButton* BTNKapat = nullptr;

private:
    QString m_dataFolder;
    QString m_password;
    QList<CashBackup::BackupFile> m_backups;
};
