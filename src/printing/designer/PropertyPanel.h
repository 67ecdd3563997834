#pragma once

#include "printing/designer/TemplateDocument.h"

#include <QTableWidget>

// Every attribute the template format allows for what is chosen (an object, a band, or the
// report and its page when nothing is), with its value as the template writes it. A changed
// value goes through the document, so the reader checks it and a refusal keeps the old value.
namespace report::design {

class PropertyPanel : public QTableWidget
{
    Q_OBJECT

public:
    explicit PropertyPanel(TemplateDocument& document, QWidget* parent = nullptr);

    void showFor(const std::vector<ObjectRef>& objects, int band);
    // Reads the values again (after undo, a move...), once control is back in the event loop:
    // a change made from a cell must not delete that cell under its own signal.
    void refresh();

    static constexpr const char* kTextRow = "(yazı)";

private:
    enum class Target { Report, Page, Band, Object };
    void addRow(Target target, const QString& name, const QString& value, bool editable = true);
    void edited(QTableWidgetItem* item);

    TemplateDocument& m_doc;
    std::vector<ObjectRef> m_objects;
    int m_band = -1;
    bool m_filling = false;
};

} // namespace report::design
