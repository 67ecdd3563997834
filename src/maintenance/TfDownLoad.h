#pragma once

#include "maintenance/DownloadThread.h"

#include <QDialog>
#include <QPointer>

class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;

// The download window: fetches one file in a download thread while the person watches the
// status and a progress bar, and can cancel. A success closes the window; a failure leaves
// it open with the error text. Every close asks the thread to stop and waits for it, the
// window going on answering meanwhile. Made once and reused for every download.
class TfDownLoad : public QDialog
{
    Q_OBJECT

public:
    static constexpr int LabelLength = 60;

    explicit TfDownLoad(QWidget* parent = nullptr);

    static QString designedCaption() { return QStringLiteral("Program İndirme"); }
    static QString waitingText() { return QStringLiteral("Lütfen Bekleyin.."); }
    static QString startingText() { return QStringLiteral("İndirme Başlıyor.."); }
    static QString completedText() { return QStringLiteral("İndirme Tamamlandı."); }
    static QString failedText() { return QStringLiteral("İndirme Hatası. Tekrar Deneyin."); }
    // "İndiriliyor... Toplam :" and the whole kilobytes received.
    static QString receivingText(qint64 bytesSoFar);
    // The first LabelLength characters (shorter texts whole).
    static QString labelText(const QString& text) { return text.left(LabelLength); }

    // Downloads Kaynak into the file Hedef, showing the window modally with the caption
    // iTitle; returns how the download ended once the window has closed. The window is
    // always shown (FormShow is accepted for callers that pass it).
    DownloadOutcome myDownFile(const QString& Kaynak, const QString& Hedef, const QString& iTitle,
                               bool FormShow = true);

    // True while a download thread runs.
    bool downloading() const { return !m_thread.isNull(); }

    void done(int result) override;

    QLabel* lblHedef = nullptr;
    QLabel* lblKaynak = nullptr;
    QLabel* lblDurum = nullptr;
    QLabel* Image1 = nullptr;
    QProgressBar* DownProgress = nullptr;
    QPlainTextEdit* mmBilgi = nullptr;
    QPushButton* BitBtn1 = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The thread's reports, on the interface thread.
    void WorkBegin(qint64 total);
    void Work(qint64 count);
    void DownloadSucceeded();
    void DownloadFailed();
    // The thread has ended: its outcome is kept and the thread let go.
    void ThreadComplete(TIndyInAThread* thread);
    void stopAndWait();

    QPointer<TIndyInAThread> m_thread;
    DownloadOutcome m_outcome;
    int m_progressShift = 0;   // bytes are shifted right so that large files fit the bar
    bool m_closing = false;
};
