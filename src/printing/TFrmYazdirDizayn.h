#pragma once

#include "printing/Report.h"
#include "printing/export/MailSender.h"

#include <QList>
#include <QPair>
#include <QWidget>
#include <functional>

class Connection;
class QProgressDialog;
class Query;
class ReportDataSet;

// The print holder: never shown, it carries the program's one report object and the data
// sets the windows offer to templates. Every print loads a template from the Yazdir folder
// under the program folder, sets the variables in order and shows the prepared report.
class TFrmYazdirDizayn : public QWidget
{
    Q_OBJECT

public:
    explicit TFrmYazdirDizayn(const QString& programFolder = QString(), QWidget* parent = nullptr);
    ~TFrmYazdirDizayn() override;

    void setProgramFolder(const QString& folder) { m_programFolder = folder; }
    QString programFolder() const { return m_programFolder; }
    // <program folder>/Yazdir/<file name>
    QString templatePath(const QString& fileName) const;

    // The one report object.
    report::Report& frxReport1() { return m_report; }

    // A window offers one of its data sets under the name templates use (not owned).
    void registerDataSet(ReportDataSet* dataSet);
    void unregisterDataSet(const QString& name);

    // Loads a template into a clean report. A missing or unreadable file is told to the person
    // with its name, and the next showReport() does nothing.
    bool loadTemplate(const QString& path);
    void setVariable(const QString& name, const QString& expression);
    // Prepares the report and shows it in the modal preview. An error in the template or its
    // data (a field that does not exist, ...) is shown and no preview opens. Preparing that
    // takes longer than the progress delay shows a cancellable progress dialog; cancelled,
    // nothing opens. False when nothing was shown.
    bool showReport();
    void setProgressDelay(int ms) { m_progressDelayMs = ms; }

    // The whole print: template file name in Yazdir, variables in order, preview.
    bool printTemplate(const QString& fileName, const QList<QPair<QString, QString>>& variables);

    // The template catalogue (table Yazdir) on the program's shared connection.
    void setConnection(Connection* db);
    // Where the preview's "E-posta ile Gönder" finds the mail account.
    void setMailAccount(std::function<report::MailAccount()> account) { m_mailAccount = std::move(account); }
    Query* AdoYazdir() const { return m_adoYazdir; }
    // Opens the catalogue rows whose code is 'code' (bound as a parameter).
    void YaziciDosyaBul(const QString& code);

signals:
    // The progress dialog of a long preparation has come up.
    void preparing(QProgressDialog* progress);

private:
    std::optional<report::PreparedReport> prepareWithProgress(QWidget* parent);

    Query* m_adoYazdir = nullptr;
    int m_progressDelayMs = 500;
    QString m_programFolder;
    report::Report m_report;
    bool m_loadFailed = false;
    std::function<report::MailAccount()> m_mailAccount;
};
