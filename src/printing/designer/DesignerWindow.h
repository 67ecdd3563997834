#pragma once

#include "printing/designer/TemplateDocument.h"

#include <QDialog>

class QAction;
class QLabel;

namespace report {
class Report;
}

namespace report::design {

class DataTree;
class DesignCanvas;
class PropertyPanel;

// The report designer: the template's bands and objects on a page, the data tree on the left,
// the properties on the right. It works on a TemplateDocument; the report it was opened from
// lends its data sets and variables to the data tree and to the preview, and is not changed.
class DesignerWindow : public QDialog
{
    Q_OBJECT

public:
    explicit DesignerWindow(Report& report, QWidget* parent = nullptr);

    // Opens a template file; false (told to the person) when it cannot be read.
    bool openFile(const QString& path);
    void openXml(const QByteArray& xml, const QString& origin);
    void newReport();

    // Saves where the template came from, or asks where when it came from nowhere.
    bool save();
    bool saveAs();
    bool saveTo(const QString& path);
    // True once a file was written in this window.
    bool savedAny() const { return m_savedAny; }
    // Prepares the template as it stands with the report's data sets and shows it.
    void preview();

    TemplateDocument& document() { return m_doc; }
    DesignCanvas* canvas() const { return m_canvas; }
    PropertyPanel* properties() const { return m_properties; }
    DataTree* dataTree() const { return m_tree; }

    // Closing with changes asks first (the window's close button comes here too).
    void reject() override;

private:
    void buildActions(class QToolBar* file, class QToolBar* edit);
    void documentChanged();
    void opened();
    QStringList variableNames() const;
    void selectionChanged();
    // Asks "Kaydet / Kaydetme / İptal" when there are changes; false to stay open.
    bool mayClose();
    void editText(ObjectRef object);
    void addBand(BandType type);
    void copySelection();
    void paste();

    Report& m_report;
    TemplateDocument m_doc;
    DesignCanvas* m_canvas = nullptr;
    PropertyPanel* m_properties = nullptr;
    DataTree* m_tree = nullptr;
    QLabel* m_status = nullptr;
    QAction* m_undo = nullptr;
    QAction* m_redo = nullptr;
    bool m_savedAny = false;
};

} // namespace report::design
