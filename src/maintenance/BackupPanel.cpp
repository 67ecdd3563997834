/*
 * Lays out the restore and back-up buttons side by side with no margins, and re-emits each
 * button's click as the matching signal for the owner to act on.
 */
#include "maintenance/BackupPanel.h"

#include <QHBoxLayout>
#include <QPushButton>

BackupPanel::BackupPanel(QWidget* parent) : QWidget(parent)
{
    BTNGeriYukle = new QPushButton(QStringLiteral("Yedekten Geri Yükle"), this);
    // Object names let an owner find each button by name.
    BTNGeriYukle->setObjectName(QStringLiteral("BTNGeriYukle"));
    BTNYedekle = new QPushButton(QStringLiteral("Şimdi Yedekle"), this);
    BTNYedekle->setObjectName(QStringLiteral("BTNYedekle"));
    // Neither button becomes a dialog's default, so pressing Enter in a dialog holding the panel
    // clicks neither.
    for (QPushButton* button : {BTNGeriYukle, BTNYedekle})
        button->setAutoDefault(false);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(BTNGeriYukle);
    layout->addWidget(BTNYedekle);
    connect(BTNGeriYukle, &QPushButton::clicked, this, &BackupPanel::restoreRequested);
    connect(BTNYedekle, &QPushButton::clicked, this, &BackupPanel::backUpRequested);
}
