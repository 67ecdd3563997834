#pragma once

#include "cash/BoxTotals.h"
#include "data/Query.h"

#include <QDialog>
#include <functional>

class DBEdit;
class Program;
class QComboBox;
class QCompleter;
class QStringListModel;
class QPushButton;
class QueryModel;
class RadioGroup;

// The movement entry window: records one payment or collection against a cash box, or
// corrects a stored movement. Its callers prepare it (a new movement, or one loaded for
// correction) and show it modally.
class TFrmKasaHareketEkle : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmKasaHareketEkle(Program& program, QWidget* parent = nullptr);
    ~TFrmKasaHareketEkle() override;

    // "Kasa Ödeme / Tahsilat" of the main menu and "YENİ EKLE" of the movement list: prepares a
    // new movement and shows the window. Returns the modal result; the window is not shown
    // when the preparation fails (the error is shown).
    int showNewMovement();
    // Correction of a stored movement: loads movement number movementCode, opens the box list,
    // sets the kind, walks the box list to the movement's box and shows the window there.
    // Returns whether the window was shown (not when no box matches).
    bool showForCorrection(int movementCode);

    // Operations that other windows run. They throw DbError on a database error.
    void BTNYeniEkle();          // opens the movements and the boxes and inserts a new movement
    void VTBKasaAC();            // reopens the box list on its first box and recomputes its totals
    void BTNHesaplaKasaGirCik(); // recomputes the current box's totals for display

    // Buttons; errors are shown in a message box.
    void BTNKaydetClick();
    void BTNKapatClick();        // always ends the showing (cancel result)

    // The totals of the current box as last recomputed (empty sums count as 0).
    const BoxTotals& totals() const { return m_totals; }
    // The text of the negative-balance warning for a box and its remaining balance.
    static QString negativeBalanceText(const QString& boxName, double remaining);

    void reject() override;

    Query ADOKasaHareket;
    Query AdoKasalar;
    Query HSB_Kasa_GirCik;

    RadioGroup* RDislemTuru = nullptr;
    DBEdit* DBEdit2 = nullptr;   // Tarih
    DBEdit* DBEdit4 = nullptr;   // EvrakKodu
    DBEdit* DBEdit3 = nullptr;   // Aciklama
    DBEdit* EdtTutar = nullptr;  // Tutar
    QComboBox* cxDBLookupComboBox1 = nullptr;
    QPushButton* BTNKaydet = nullptr;
    QPushButton* BTNKapat = nullptr;
    // The box's earlier descriptions offered under "Açıklama"; Tab or Enter takes one.
    QCompleter* m_descriptions = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setKindFromMovement();
    void followMovementBox();
    void boxChosen(int row);
    void closeChecks();
    void offerDescriptions(const QString& typed);
    void takeDescription(const QString& text);
    // Save steps 2 to 6: the movement whole, with its amounts and document code. Returns Tutar.
    double saveMovement(int& code);   // code: the movement's key, once it has one
    // Runs posts of the movement as one transaction. When one fails, nothing of them stays in
    // the file and the movement is back in the window as typed; the error goes on to the caller.
    // On a server whose link breaks meanwhile, the steps run again on the new link (from what
    // was typed) unless applied says the change already took.
    void inOneTransaction(const std::function<void()>& steps, const std::function<bool()>& applied = {});

    Program& m_program;
    BoxTotals m_totals;
    QueryModel* m_boxModel = nullptr;
    bool m_closing = false;
    QStringListModel* m_descriptionList = nullptr;
    bool m_takingDescription = false;
};
