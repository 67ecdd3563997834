#pragma once

#include "movements/ImportTable.h"

#include <QDialog>
#include <QList>

class Program;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QTableWidget;

// "Dosyadan Aktar" of the movement list: a file of movements read into the chosen box, with
// the way it is read guessed and changeable, a preview of its first rows with their errors,
// duplicates offered to skip, and the last import undone while the window is open.
class TFrmDosyadanAktar : public QDialog
{
    Q_OBJECT

public:
    explicit TFrmDosyadanAktar(Program& program, QWidget* parent = nullptr);

    // Shown for the box the movement list stands on.
    int showForBox(int boxCode, const QString& boxName);

    // Handlers; errors are shown in a message box and the window stays open.
    void BTNDosyaSecClick();
    void BTNAktarClick();
    void BTNGeriAlClick();

    // Reads a file (the file button's choice) and guesses how.
    void loadFile(const QString& path);
    // Reads the file again as the controls now say.
    void reread();

    const ImportTable::Layout& layout() const { return m_layout; }
    const QList<ImportTable::Row>& rows() const { return m_rows; }
    const QList<bool>& duplicateMarks() const { return m_duplicates; }

    static constexpr int kPreviewRows = 50;

    QLabel* LBLKasa = nullptr;
    QLabel* LBLDosya = nullptr;
    QPushButton* BTNDosyaSec = nullptr;
    QComboBox* CBKodlama = nullptr;
    QComboBox* CBAyirici = nullptr;
    QCheckBox* CBBaslik = nullptr;
    QComboBox* CBTarihBicimi = nullptr;
    QCheckBox* CBOndalikVirgul = nullptr;
    QList<QComboBox*> CBSutunlar;
    QTableWidget* TBLOnizleme = nullptr;
    QCheckBox* CBMukerrerAtla = nullptr;
    QLabel* LBLDurum = nullptr;
    QPushButton* BTNAktar = nullptr;
    QPushButton* BTNGeriAl = nullptr;
    QPushButton* BTNKapat = nullptr;

protected:
    void hideEvent(QHideEvent* event) override;

private:
    void showLayout();
    void layoutFromControls();
    void fillPreview(const QList<QStringList>& cells);

    Program& m_program;
    int m_box = -1;
    QString m_boxName;
    QByteArray m_bytes;
    ImportTable::Layout m_layout;
    QList<ImportTable::Row> m_rows;
    QList<bool> m_duplicates;
    QList<qint64> m_lastImport;
    QGridLayout* m_columnGrid = nullptr;
    bool m_showing = false;   // the controls are being set from the layout
};
