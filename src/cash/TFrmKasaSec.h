#pragma once

#include "data/Query.h"

#include <QDialog>

class DataGrid;
class Program;
class QLineEdit;
class QPushButton;

// The cash box picker: a list of the boxes narrowed by the exact box name typed. It returns
// nothing itself: when the showing ends, however it ended, the caller reads the current row of
// AdoKasalar (selectedKasaKodu / selectedKasaAdi).
class TFrmKasaSec : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmKasaSec(Program& program, QWidget* parent = nullptr);
    ~TFrmKasaSec() override;

    int showModal();

    // Lists the boxes whose whole name equals the search text (all of them for an empty
    // text); the first becomes current. Throws DbError on a database error.
    void search();

    void BTNAraBulClick();
    void BTNSecClick();

    // The current row after the showing: 0 and an empty name when the list is empty.
    int selectedKasaKodu() const;
    QString selectedKasaAdi() const;

    Query AdoKasalar;
    QLineEdit* EdtAraBul = nullptr;
    QPushButton* BTNAraBul = nullptr;
    DataGrid* JvDBUltimGrid1 = nullptr;
    QPushButton* BTNSec = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
};
