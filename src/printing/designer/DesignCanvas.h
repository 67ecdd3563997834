#pragma once

#include "printing/designer/TemplateDocument.h"

#include <QWidget>

// The designer's page: the bands one under the other, each under a caption, with their objects
// drawn at their size. Objects are placed with the tool chosen, moved and resized with the
// mouse or the arrow keys (Shift resizes), a band's height follows its dragged lower edge, and
// a field from the data tree dropped on a band becomes a text. Every change goes through the
// document, so it can be undone.
namespace report::design {

class DesignCanvas : public QWidget
{
    Q_OBJECT

public:
    enum class Tool { Select, Text, Line, Frame, Picture };

    explicit DesignCanvas(TemplateDocument& document, QWidget* parent = nullptr);

    void setTool(Tool tool) { m_tool = tool; }
    Tool tool() const { return m_tool; }

    const std::vector<ObjectRef>& selection() const { return m_selection; }
    // The band chosen, or that of the first object chosen; -1 for none.
    int selectedBand() const { return m_band; }
    void select(const std::vector<ObjectRef>& objects, int band);

    double pixelsPerMm() const { return m_scale; }
    void setPixelsPerMm(double scale);

    // In the widget's pixels: a band's body, and the band under a point (-1 for none).
    QRectF bandRect(int band) const;
    int bandAt(const QPointF& point) const;
    QPointF toMillimetres(int band, const QPointF& point) const;
    QRectF objectRect(ObjectRef object) const;

    // To be called after the document changed: sizes and the selection follow it.
    void documentChanged();

    QSize sizeHint() const override;

    static constexpr const char* kFieldMime = "application/x-kasa-alan";

signals:
    void selectionChanged();
    void toolUsed();  // an object was placed; the tool is back to selecting
    void editText(ObjectRef object);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    enum class Drag { None, Move, Resize, BandHeight };

    double bandTop(int band) const;  // the caption's top
    ObjectRef objectAt(const QPointF& point) const;
    bool isSelected(ObjectRef object) const;
    void paintObject(QPainter& painter, const ReportObject& object, const QRectF& rect) const;
    void placeObject(int band, const QPointF& mm);

    TemplateDocument& m_doc;
    Tool m_tool = Tool::Select;
    std::vector<ObjectRef> m_selection;
    int m_band = -1;
    double m_scale = 4.0;
    Drag m_drag = Drag::None;
    int m_dragBand = -1;
    QPointF m_pressAt;
    QPointF m_delta;
};

} // namespace report::design
