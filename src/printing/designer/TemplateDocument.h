#pragma once

#include "printing/TemplateWriter.h"

#include <QPointF>
#include <QRectF>
#include <QSet>
#include <compare>
#include <functional>
#include <memory>
#include <vector>

// The template the designer edits: an element tree in the template format, read again by the
// report reader after every change, so what the designer shows and saves is what prints and
// every value is checked with the reader's own message. Each change is one undoable step.
namespace report::design {

struct ObjectRef
{
    int band = -1;
    int object = -1;
    auto operator<=>(const ObjectRef&) const = default;
};

enum class Align { Left, Right, Top, Bottom, HorizontalCenter, VerticalCenter };

class TemplateDocument
{
public:
    TemplateDocument();

    // A new report: A4 portrait, 10 mm margins on every side, Arial 10 pt, no bands.
    void newReport();
    // Throws ReportError; the document is unchanged then.
    void load(const QString& path);
    void loadXml(const QByteArray& xml, const QString& origin, const QString& folder = QString());
    // Writes the template; a file already there is kept beside it as "<name>.bak" and replaced
    // in one step. Throws ReportError with a Turkish message.
    void save(const QString& path);

    const ReportDefinition& definition() const { return *m_definition; }
    std::shared_ptr<const ReportDefinition> sharedDefinition() const { return m_definition; }
    const XmlElement& tree() const { return m_tree; }
    QByteArray xml() const { return writeXml(m_tree); }
    QString path() const { return m_path; }
    QString folder() const { return m_folder; }
    bool isModified() const { return m_index != m_savedIndex; }

    // Called after every change, undo and redo.
    void setChangedHandler(std::function<void()> handler) { m_changed = std::move(handler); }

    bool canUndo() const { return m_index > 0; }
    bool canRedo() const { return m_index < int(m_steps.size()); }
    QString undoText() const;
    QString redoText() const;
    void undo();
    void redo();

    // Positions and sizes snap to whole millimetres while on.
    void setSnapToGrid(bool on) { m_snap = on; }
    bool snapToGrid() const { return m_snap; }

    // The edits. Each throws ReportError with the reader's message when the template would
    // not read, and the template stays as it was.
    void setReportAttribute(const QString& name, const QString& value);
    void setPageAttribute(const QString& name, const QString& value);
    void setVariable(const QString& name, const QString& expression);

    int addBand(BandType type, int at = -1, const QString& dataSet = QString());
    void removeBand(int band);
    void moveBand(int from, int to);
    void setBandHeight(int band, double height);
    void setBandAttribute(int band, const QString& name, const QString& value);

    // A framed text is the designer's frame (rectangle).
    ObjectRef addObject(int band, ReportObject::Kind kind, const QRectF& rect, const QString& text = QString(),
                        bool framed = false);
    void removeObjects(const std::vector<ObjectRef>& objects);
    void moveObjects(const std::vector<ObjectRef>& objects, double dx, double dy);
    void resizeObjects(const std::vector<ObjectRef>& objects, double dw, double dh);
    void setObjectRect(ObjectRef object, const QRectF& rect);
    // Lines the objects up with the first one; sameSize gives them its width and/or height.
    void align(const std::vector<ObjectRef>& objects, Align how);
    void sameSize(const std::vector<ObjectRef>& objects, bool width, bool height);
    void bringToFront(const std::vector<ObjectRef>& objects);
    void sendToBack(const std::vector<ObjectRef>& objects);
    void setObjectAttribute(ObjectRef object, const QString& name, const QString& value);
    void setObjectText(ObjectRef object, const QString& text);

    // The objects as a template fragment, for the clipboard.
    QByteArray copy(const std::vector<ObjectRef>& objects) const;
    // Places a fragment in a band, under new names; returns the new objects.
    std::vector<ObjectRef> paste(int band, const QByteArray& fragment);
    std::vector<ObjectRef> duplicate(const std::vector<ObjectRef>& objects);

    // A field dropped on a band: a text object [DataSet."Field"] where it fell; a data band
    // still without objects walks that data set from then on.
    ObjectRef dropField(int band, const QPointF& at, const QString& dataSet, const QString& field);

    // The element of a band or object in the tree (read only).
    const XmlElement& bandElementAt(int band) const;
    const XmlElement& objectElementAt(ObjectRef object) const;

private:
    using Edit = std::function<void(XmlElement& report)>;
    void apply(const QString& what, const Edit& edit);
    void setTree(const XmlElement& tree);
    void reset(XmlElement tree, const QString& path, const QString& folder, const QString& origin);
    double snapped(double mm) const;
    QString uniqueName(const QString& stem, const QSet<QString>& alsoTaken = {}) const;

    struct Step
    {
        QString what;
        XmlElement before;
        XmlElement after;
    };

    XmlElement m_tree;
    std::shared_ptr<const ReportDefinition> m_definition;
    QString m_origin;  // named in the reader's messages
    QString m_path;
    QString m_folder;
    std::vector<Step> m_steps;
    int m_index = 0;
    int m_savedIndex = 0;
    bool m_snap = true;
    std::function<void()> m_changed;
};

// The page element and the bands of a template tree.
XmlElement& pageOf(XmlElement& report);
const XmlElement& pageOf(const XmlElement& report);

} // namespace report::design
