/*
 * Implements the preview's find bar and outline tree, both of which drive a ReportPageView. The
 * find bar keeps the last searched text, its hits from findText and the index of the hit shown.
 * Enter, Next and Previous compare the edit's text with the searched text: they search anew when
 * it changed and step through the hits when it did not. Showing a hit asks the view to highlight
 * that item's rectangle on its page. The outline fills a tree from outlineOf and turns a click
 * into a page change.
 */
#include "printing/PreviewPanels.h"

#include "printing/ReportPageView.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

PreviewFindBar::PreviewFindBar(ReportPageView* view, QWidget* parent) : QWidget(parent), m_view(view)
{
    setObjectName(QStringLiteral("PreviewFindBar"));
    m_edit = new QLineEdit(this);
    m_edit->setPlaceholderText(QStringLiteral("Aranacak yazı"));
    m_edit->setClearButtonEnabled(true);
    m_count = new QLabel(this);
    auto* prev = new QToolButton(this);
    prev->setText(QStringLiteral("Önceki"));
    auto* nextButton = new QToolButton(this);
    nextButton->setText(QStringLiteral("Sonraki"));
    auto* close = new QToolButton(this);
    close->setText(QStringLiteral("Kapat"));
    // Enter on unchanged text that has hits steps to the next hit; new text, or text with no hits,
    // is searched again.
    connect(m_edit, &QLineEdit::returnPressed, this, [this] {
        if (m_edit->text() == m_searched && !m_hits.empty())
            next();
        else
            find(m_edit->text());
    });
    connect(prev, &QToolButton::clicked, this, &PreviewFindBar::previous);
    connect(nextButton, &QToolButton::clicked, this, &PreviewFindBar::next);
    connect(close, &QToolButton::clicked, this, [this] {
        hide();
        // Page -1 clears the highlight in the view.
        m_view->setHighlight(-1, {});
    });
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(6, 2, 6, 2);
    layout->addWidget(new QLabel(QStringLiteral("Bul:"), this));
    layout->addWidget(m_edit, 1);
    layout->addWidget(prev);
    layout->addWidget(nextButton);
    layout->addWidget(m_count);
    layout->addWidget(close);
    // The bar starts hidden; activate() shows it.
    hide();
}

void PreviewFindBar::setReport(const report::PreparedReport* report)
{
    // The pointer is kept but not owned. show() reads item rectangles through it, so the old hits
    // are dropped along with the old report.
    m_report = report;
    m_hits.clear();
    m_searched.clear();
    m_current = -1;
    m_count->clear();
}

void PreviewFindBar::activate()
{
    QWidget::show();
    m_edit->setFocus();
    m_edit->selectAll();
}

void PreviewFindBar::find(const QString& text)
{
    m_searched = text;
    m_hits = m_report ? report::findText(*m_report, text) : std::vector<report::SearchHit>();
    if (m_hits.empty()) {
        m_current = -1;
        // Empty or blank text leaves the count label empty; any other text with no hits shows the
        // not-found message.
        m_count->setText(text.trimmed().isEmpty() ? QString() : QStringLiteral("Bulunamadı"));
        m_view->setHighlight(-1, {});
        return;
    }
    // From the page in sight on.
    const int from = m_view->currentPage() - 1;
    int first = 0;
    while (first < int(m_hits.size()) && m_hits[size_t(first)].page < from)
        ++first;
    show(first < int(m_hits.size()) ? first : 0);
}

void PreviewFindBar::next()
{
    // Changed text is searched first rather than stepping through hits of the old text.
    if (m_edit->text() != m_searched)
        return find(m_edit->text());
    if (!m_hits.empty())
        show((m_current + 1) % int(m_hits.size()));
}

void PreviewFindBar::previous()
{
    if (m_edit->text() != m_searched)
        return find(m_edit->text());
    if (!m_hits.empty())
        show((m_current - 1 + int(m_hits.size())) % int(m_hits.size()));
}

// Needs a valid index into m_hits. Hits only exist when find() ran with a non-null m_report, and
// setReport drops them together with the report.
void PreviewFindBar::show(int hit)
{
    m_current = hit;
    const report::SearchHit& h = m_hits[size_t(hit)];
    m_view->setHighlight(h.page, m_report->pages[size_t(h.page)].items[size_t(h.item)].rect);
    // The label shows the hit and page counting from 1, for example "2 / 7 (sayfa 4)".
    m_count->setText(QStringLiteral("%1 / %2 (sayfa %3)").arg(hit + 1).arg(m_hits.size()).arg(h.page + 1));
}

PreviewOutline::PreviewOutline(ReportPageView* view, QWidget* parent) : QTreeWidget(parent), m_view(view)
{
    setObjectName(QStringLiteral("PreviewOutline"));
    setHeaderLabel(QStringLiteral("Ana Hat"));
    connect(this, &QTreeWidget::itemClicked, this, [this](QTreeWidgetItem* item) {
        // Each tree item holds its 0-based page in Qt::UserRole; the view takes pages counted from
        // 1.
        m_view->setCurrentPage(item->data(0, Qt::UserRole).toInt() + 1);
    });
}

void PreviewOutline::setReport(const report::PreparedReport& report)
{
    clear();
    QTreeWidgetItem* page = nullptr;
    for (const report::OutlineEntry& e : report::outlineOf(report)) {
        // A level-1 entry goes under the last page item; one that arrives before any page item,
        // while page is still null, goes to the top level.
        auto* item = e.level == 0 || !page ? new QTreeWidgetItem(this, {e.text}) : new QTreeWidgetItem(page, {e.text});
        item->setData(0, Qt::UserRole, e.page);
        if (e.level == 0)
            page = item;
    }
}
