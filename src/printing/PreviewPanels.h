#pragma once

#include "printing/PreparedSearch.h"

#include <QTreeWidget>
#include <QWidget>

class QLabel;
class QLineEdit;
class ReportPageView;

// The preview's find bar (Ctrl+F): each placed text holding the words, marked on its page,
// next and previous across all pages.
class PreviewFindBar : public QWidget
{
    Q_OBJECT

public:
    explicit PreviewFindBar(ReportPageView* view, QWidget* parent = nullptr);

    // The pages searched (not owned); the hits found so far are dropped.
    void setReport(const report::PreparedReport* report);
    // Shows the bar with the words selected for typing over.
    void activate();
    // Searches anew and goes to the first hit from the current page on.
    void find(const QString& text);
    void next();
    void previous();

    int hitCount() const { return int(m_hits.size()); }
    // The hit shown, from 0; -1 when none.
    int currentHit() const { return m_current; }
    QLineEdit* edit() const { return m_edit; }

private:
    void show(int hit);

    ReportPageView* m_view;
    const report::PreparedReport* m_report = nullptr;
    QLineEdit* m_edit = nullptr;
    QLabel* m_count = nullptr;
    QString m_searched;
    std::vector<report::SearchHit> m_hits;
    int m_current = -1;
};

// The preview's outline: its pages, and under each the group headers printed on it; a click
// goes there.
class PreviewOutline : public QTreeWidget
{
    Q_OBJECT

public:
    explicit PreviewOutline(ReportPageView* view, QWidget* parent = nullptr);
    void setReport(const report::PreparedReport& report);

private:
    ReportPageView* m_view;
};
