/*
 * A two-column table of attribute names and values for the current selection, with every edit
 * written back through TemplateDocument. showFor drops stale references, stores the selection in
 * m_objects and m_band, and rebuilds the rows while m_filling is set. Each name cell carries a
 * Target in kTargetRole, which tells edited() whether to change the report, the page, a band or an
 * object. After every edit, accepted or refused, refresh() queues a rebuild so each cell shows the
 * value the document actually holds.
 */
#include "printing/designer/PropertyPanel.h"

#include "printing/ReportError.h"
#include "ui/DialogService.h"

#include <QHeaderView>

namespace report::design {

namespace {

// Stored on the name cell of column 0 as the int value of a Target.
constexpr int kTargetRole = Qt::UserRole;

} // namespace

PropertyPanel::PropertyPanel(TemplateDocument& document, QWidget* parent) : QTableWidget(0, 2, parent), m_doc(document)
{
    setObjectName(QStringLiteral("PropertyPanel"));
    setHorizontalHeaderLabels({QStringLiteral("Özellik"), QStringLiteral("Değer")});
    horizontalHeader()->setStretchLastSection(true);
    verticalHeader()->hide();
    setSelectionMode(QAbstractItemView::SingleSelection);
    connect(this, &QTableWidget::itemChanged, this, &PropertyPanel::edited);
}

void PropertyPanel::addRow(Target target, const QString& name, const QString& value, bool editable)
{
    const int row = rowCount();
    insertRow(row);
    auto* key = new QTableWidgetItem(name);
    // The name cell is enabled only, so it can be neither selected nor edited.
    key->setFlags(Qt::ItemIsEnabled);
    key->setData(kTargetRole, int(target));
    auto* val = new QTableWidgetItem(value);
    if (!editable)
        val->setFlags(Qt::ItemIsEnabled);
    setItem(row, 0, key);
    setItem(row, 1, val);
}

void PropertyPanel::showFor(const std::vector<ObjectRef>& objects, int band)
{
    const auto& bands = m_doc.definition().bands;
    // An undo may have taken away what was shown.
    m_objects = objects;
    // Drops references whose band or object index no longer exists in the definition; e.g. with 2
    // bands, a ref {2,0} is removed.
    std::erase_if(m_objects, [&](ObjectRef o) {
        return o.band < 0 || o.band >= int(bands.size()) || o.object < 0 || o.object >= int(bands[size_t(o.band)]->objects.size());
    });
    // A band index past the end becomes -1, which leads to the report and page rows below.
    m_band = band < int(bands.size()) ? band : -1;
    // While set, edited() ignores the itemChanged signals raised as rows are rebuilt.
    m_filling = true;
    setRowCount(0);
    // With several objects chosen, only the first one's attributes are listed, and edits apply to
    // that object alone.
    if (!m_objects.empty()) {
        const XmlElement& e = m_doc.objectElementAt(m_objects.front());
        // A text object also gets a row for its element text, named kTextRow so edited() can tell
        // it from an attribute.
        if (e.name == QLatin1String("text"))
            addRow(Target::Object, QString::fromUtf8(kTextRow), e.text);
        for (const QString& a : templateAttributes(e.name))
            addRow(Target::Object, a, e.attribute(a));
    } else if (m_band >= 0) {
        const XmlElement& e = m_doc.bandElementAt(m_band);
        for (const QString& a : templateAttributes(QStringLiteral("band")))
            addRow(Target::Band, a, e.attribute(a));
    } else {
        // Nothing chosen: the report's and the page's attributes are listed together, each tagged
        // with its own Target.
        for (const QString& a : templateAttributes(QStringLiteral("report")))
            addRow(Target::Report, a, m_doc.tree().attribute(a));
        for (const QString& a : templateAttributes(QStringLiteral("page")))
            addRow(Target::Page, a, pageOf(m_doc.tree()).attribute(a));
    }
    m_filling = false;
}

void PropertyPanel::refresh()
{
    QMetaObject::invokeMethod(this, [this] { showFor(m_objects, m_band); }, Qt::QueuedConnection);
}

void PropertyPanel::edited(QTableWidgetItem* item)
{
    // Ignores changes made while filling and any change outside the value column.
    if (m_filling || item->column() != 1)
        return;
    const QTableWidgetItem* key = this->item(item->row(), 0);
    const QString name = key->text();
    const QString value = item->text();
    try {
        switch (Target(key->data(kTargetRole).toInt())) {
        case Target::Report: m_doc.setReportAttribute(name, value); break;
        case Target::Page: m_doc.setPageAttribute(name, value); break;
        case Target::Band: m_doc.setBandAttribute(m_band, name, value); break;
        case Target::Object:
            // The text row is recognised by its displayed name, not by a separate role.
            if (name == QString::fromUtf8(kTextRow))
                m_doc.setObjectText(m_objects.front(), value);
            else
                m_doc.setObjectAttribute(m_objects.front(), name, value);
            break;
        }
    } catch (const ReportError& e) {
        // A refused value leaves the document unchanged; the person sees the reader's message.
        dialogs().message(this, e.text(), QStringLiteral("Geçersiz değer"), DialogService::Icon::Warning);
    }
    // Runs on success and on refusal alike, so a refused value in the cell is replaced by the
    // document's current one.
    refresh();
}

} // namespace report::design
