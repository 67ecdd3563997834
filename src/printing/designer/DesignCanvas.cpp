/*
 * Draws the template's bands stacked down the widget, each a caption strip above a white body,
 * with its objects inside. Bodies and objects are scaled to m_scale pixels per mm. Mouse and keys
 * select objects within one band, move or resize them, drag a band's lower edge to set its height,
 * place new objects with the current tool and accept fields dropped from the data tree. Every
 * change goes to the TemplateDocument through guarded, whose false result skips the follow-up
 * selection. The selection is held as band and object indices, and documentChanged drops those
 * that no longer exist and resizes the widget.
 */
#include "printing/designer/DesignCanvas.h"

#include "printing/ReportRenderer.h"
#include "ui/ErrorGuard.h"

#include <QDragEnterEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QPainter>
#include <algorithm>

namespace report::design {

namespace {

constexpr double kLeft = 24;     // pixels left of the bands
constexpr double kTop = 12;      // above the first band
constexpr double kCaption = 18;  // a band's caption
constexpr double kGap = 6;       // between bands
constexpr double kGrip = 4;      // how near an edge or a handle counts as on it
constexpr double kPointMm = 25.4 / 72;

QString caption(const Band& b)
{
    // For example "type: name  [set]  koşul: condition", with each extra part present only when
    // set.
    QString text = QStringLiteral("%1: %2").arg(bandTypeName(b.type), b.name);
    if (!b.dataSet.isEmpty())
        text += QStringLiteral("  [%1]").arg(b.dataSet);
    if (!b.condition.isEmpty())
        text += QStringLiteral("  koşul: %1").arg(b.condition);
    return text;
}

} // namespace

DesignCanvas::DesignCanvas(TemplateDocument& document, QWidget* parent) : QWidget(parent), m_doc(document)
{
    setObjectName(QStringLiteral("DesignCanvas"));
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    setMouseTracking(true);
    documentChanged();
}

void DesignCanvas::select(const std::vector<ObjectRef>& objects, int band)
{
    m_selection = objects;
    // The current band follows the first selected object, or the given band when nothing is
    // selected.
    m_band = !objects.empty() ? objects.front().band : band;
    update();
    emit selectionChanged();
}

void DesignCanvas::setPixelsPerMm(double scale)
{
    // The scale is held between 1 and 16 pixels per mm; documentChanged then resizes the widget to
    // it.
    m_scale = std::clamp(scale, 1.0, 16.0);
    documentChanged();
}

double DesignCanvas::bandTop(int band) const
{
    // Each earlier band adds its caption, its body (at least 2 px even at zero height) and the
    // gap: at scale 4 with a 20 mm first band, band 1 starts at 12 + 18 + 80 + 6 = 116.
    double y = kTop;
    const auto& bands = m_doc.definition().bands;
    for (int i = 0; i < band && i < int(bands.size()); ++i)
        y += kCaption + std::max(2.0, bands[i]->height * m_scale) + kGap;
    return y;
}

QRectF DesignCanvas::bandRect(int band) const
{
    const Band& b = *m_doc.definition().bands.at(band);
    return QRectF(kLeft, bandTop(band) + kCaption, m_doc.definition().page.printableWidth() * m_scale,
                  std::max(2.0, b.height * m_scale));
}

int DesignCanvas::bandAt(const QPointF& point) const
{
    const int count = int(m_doc.definition().bands.size());
    for (int i = 0; i < count; ++i) {
        const QRectF body = bandRect(i);
        // A band's hit area runs from its caption top to 4 px below its body, so its lower edge
        // can be grabbed. The last 2 px of the 6 px gap belong to no band and give -1.
        if (point.y() >= body.top() - kCaption && point.y() < body.bottom() + kGrip)
            return i;
    }
    return -1;
}

QPointF DesignCanvas::toMillimetres(int band, const QPointF& point) const
{
    const QRectF body = bandRect(band);
    return (point - body.topLeft()) / m_scale;
}

QRectF DesignCanvas::objectRect(ObjectRef o) const
{
    const QRectF mm = m_doc.definition().bands.at(o.band)->objects.at(o.object)->rect;
    const QPointF origin = bandRect(o.band).topLeft();
    return QRectF(origin + mm.topLeft() * m_scale, mm.size() * m_scale);
}

void DesignCanvas::documentChanged()
{
    const auto& bands = m_doc.definition().bands;
    // Selected references whose band or object index is past the end are dropped, and a current
    // band past the end becomes -1.
    std::erase_if(m_selection, [&](ObjectRef o) {
        return o.band >= int(bands.size()) || o.object >= int(bands[o.band]->objects.size());
    });
    if (m_band >= int(bands.size()))
        m_band = -1;
    setMinimumSize(sizeHint());
    updateGeometry();
    update();
}

QSize DesignCanvas::sizeHint() const
{
    const int count = int(m_doc.definition().bands.size());
    const double width = kLeft * 2 + m_doc.definition().page.printableWidth() * m_scale;
    return QSize(int(width), int(bandTop(count) + kTop));
}

ObjectRef DesignCanvas::objectAt(const QPointF& point) const
{
    const int band = bandAt(point);
    if (band < 0)
        return {};
    const auto& objects = m_doc.definition().bands[band]->objects;
    // Searched from the last object, which is painted last, so the topmost one wins; the 2 px
    // margin lets a zero-height line be hit.
    for (int i = int(objects.size()) - 1; i >= 0; --i) {
        const QRectF r = objectRect({band, i}).adjusted(-2, -2, 2, 2);  // lines are thin
        if (r.contains(point))
            return {band, i};
    }
    return {};
}

bool DesignCanvas::isSelected(ObjectRef o) const
{
    return std::find(m_selection.begin(), m_selection.end(), o) != m_selection.end();
}

void DesignCanvas::paintObject(QPainter& p, const ReportObject& o, const QRectF& r) const
{
    if (o.kind == ReportObject::Kind::Line) {
        // A line object is drawn from its rectangle's top-left to its bottom-right corner, with a
        // pen at least one pixel wide.
        p.setPen(QPen(o.frameColor.isValid() ? o.frameColor : Qt::black, std::max(1.0, o.frameWidth * m_scale), o.frameStyle));
        p.drawLine(r.topLeft(), r.bottomRight());
        return;
    }
    if (o.kind == ReportObject::Kind::Picture) {
        if (!o.image.isNull())
            p.drawImage(r, o.image);
        p.setPen(QPen(Qt::gray, 1, Qt::DashLine));
        p.drawRect(r);
        if (o.image.isNull())
            p.drawText(r, Qt::AlignCenter, QStringLiteral("Resim"));
        return;
    }
    if (o.fill.isValid())
        p.fillRect(r, o.fill);
    QFont font = o.font;
    // Point size to pixels: 10 points at 4 px per mm is 10 × 0.353 × 4 ≈ 14 px, and never under 1.
    font.setPixelSize(std::max(1, int(o.fontSpec.size * kPointMm * m_scale)));
    p.setFont(font);
    p.setPen(o.fontSpec.color);
    int flags = int(o.hAlign | o.vAlign);
    if (o.wordWrap)
        flags |= Qt::TextWordWrap;
    p.drawText(r.adjusted(1, 0, -1, 0), flags, o.text);
    p.setPen(QPen(o.frameColor.isValid() ? o.frameColor : Qt::black, std::max(1.0, o.frameWidth * m_scale), o.frameStyle));
    drawFrameSides(p, r, o.frameSides);
    if (!o.frameSides) {
        // An unframed text still shows where it is.
        p.setPen(QPen(QColor(200, 200, 200), 1, Qt::DotLine));
        p.drawRect(r);
    }
}

void DesignCanvas::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.fillRect(rect(), QColor(128, 128, 128));
    const auto& bands = m_doc.definition().bands;
    if (bands.empty()) {
        p.setPen(Qt::white);
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("Rapor boş: \"Bant Ekle\" ile bir bant ekleyin."));
        return;
    }
    for (int i = 0; i < int(bands.size()); ++i) {
        const Band& b = *bands[i];
        const QRectF body = bandRect(i);
        const QRectF head(body.left(), body.top() - kCaption, body.width(), kCaption);
        // A band's caption is highlighted when it is the current band and no object is selected.
        p.fillRect(head, i == m_band && m_selection.empty() ? QColor(255, 214, 120) : QColor(214, 222, 235));
        p.setPen(Qt::black);
        p.setFont(font());
        p.drawText(head.adjusted(4, 0, -4, 0), Qt::AlignVCenter | Qt::AlignLeft, caption(b));
        p.fillRect(body, Qt::white);
        // The 5 mm guides are vertical only and appear only from 3 px per mm, where they are at
        // least 15 px apart.
        if (m_doc.snapToGrid() && m_scale >= 3) {
            p.setPen(QColor(236, 236, 236));
            for (double x = body.left(); x < body.right(); x += 5 * m_scale)
                p.drawLine(QPointF(x, body.top()), QPointF(x, body.bottom()));
        }
        p.save();
        p.setClipRect(body.adjusted(-1, -1, 1, 1));
        for (int j = 0; j < int(b.objects.size()); ++j)
            paintObject(p, *b.objects[j], objectRect({i, j}));
        p.restore();
        p.setPen(QPen(QColor(90, 90, 90), 1, Qt::DashLine));
        p.drawLine(body.bottomLeft(), body.bottomRight());
    }
    // The selection, where a drag would leave it.
    p.setBrush(Qt::NoBrush);
    for (const ObjectRef& o : m_selection) {
        // During a drag the outline is drawn offset by the mouse delta, or with its corner moved
        // for a resize; the document changes only on release.
        QRectF r = objectRect(o);
        if (m_drag == Drag::Move)
            r.translate(m_delta);
        else if (m_drag == Drag::Resize)
            r.setBottomRight(r.bottomRight() + m_delta);
        p.setPen(QPen(QColor(0, 90, 220), 1, Qt::DashLine));
        p.drawRect(r);
        p.fillRect(QRectF(r.bottomRight() - QPointF(3, 3), QSizeF(6, 6)), QColor(0, 90, 220));
    }
    if (m_drag == Drag::BandHeight) {
        const QRectF body = bandRect(m_dragBand);
        p.setPen(QPen(QColor(0, 90, 220), 2));
        p.drawLine(QPointF(body.left(), body.bottom() + m_delta.y()), QPointF(body.right(), body.bottom() + m_delta.y()));
    }
}

void DesignCanvas::placeObject(int band, const QPointF& mm)
{
    const double printable = m_doc.definition().page.printableWidth();
    auto kind = ReportObject::Kind::Text;
    QSizeF size(30, 5);
    if (m_tool == Tool::Line) {
        kind = ReportObject::Kind::Line;
        size = QSizeF(30, 0);
    } else if (m_tool == Tool::Picture) {
        kind = ReportObject::Kind::Picture;
        size = QSizeF(20, 20);
    } else if (m_tool == Tool::Frame) {
        size = QSizeF(30, 10);
    }
    // x is held so the new object lies within the printable width, and y is kept at 0 or more.
    const QRectF rect(QPointF(std::clamp(mm.x(), 0.0, std::max(0.0, printable - size.width())), std::max(0.0, mm.y())), size);
    ObjectRef placed;
    const bool frame = m_tool == Tool::Frame;
    // The tool goes back to Select and toolUsed is emitted before the object is added, so both
    // happen even if adding fails.
    m_tool = Tool::Select;
    emit toolUsed();
    // Only the plain text tool gets a starting text; the frame tool makes a text object with no
    // text, flagged as a frame.
    const QString text = kind == ReportObject::Kind::Text && !frame ? QStringLiteral("Yazı") : QString();
    if (!guarded(this, [&] { placed = m_doc.addObject(band, kind, rect, text, frame); }))
        return;
    select({placed}, band);
}

void DesignCanvas::mousePressEvent(QMouseEvent* event)
{
    setFocus();
    const QPointF at = event->position();
    m_pressAt = at;
    m_delta = QPointF();
    // Position and delta are reset for every button, but only the left one selects, places or
    // starts a drag.
    if (event->button() != Qt::LeftButton)
        return;
    const int band = bandAt(at);
    if (m_tool != Tool::Select) {
        if (band >= 0)
            placeObject(band, toMillimetres(band, at));
        return;
    }
    // A band's lower edge sets its height.
    for (int i = 0; i < int(m_doc.definition().bands.size()); ++i) {
        const QRectF body = bandRect(i);
        if (std::abs(at.y() - body.bottom()) <= kGrip && at.x() >= body.left() && at.x() <= body.right()) {
            m_drag = Drag::BandHeight;
            m_dragBand = i;
            return;
        }
    }
    // A selected object's bottom-right handle is grabbed within 5 px of its corner. Band edges
    // were checked first, so they take priority over handles, and handles over objects.
    for (const ObjectRef& o : m_selection) {
        if (QLineF(objectRect(o).bottomRight(), at).length() <= kGrip + 1) {
            m_drag = Drag::Resize;
            return;
        }
    }
    const ObjectRef hit = objectAt(at);
    if (hit.band >= 0) {
        std::vector<ObjectRef> chosen = m_selection;
        // Shift or Control toggles the object. It is added only when the selection is empty or in
        // the same band, so a selection never spans bands.
        if (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier)) {
            if (isSelected(hit))
                std::erase(chosen, hit);
            else if (chosen.empty() || chosen.front().band == hit.band)
                chosen.push_back(hit);
        } else if (!isSelected(hit)) {
            chosen = {hit};
        }
        // A plain click on an already selected object leaves the selection as it was, so several
        // objects can be dragged together. A move starts only if the object is selected
        // afterwards, so toggling one off starts no drag.
        select(chosen, hit.band);
        m_drag = isSelected(hit) ? Drag::Move : Drag::None;
        return;
    }
    // A click on empty space clears the selection and makes the band under it, or none, current.
    select({}, band);
}

void DesignCanvas::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF at = event->position();
    // Without a drag only the cursor changes, to the vertical resize arrow over a band's lower
    // edge.
    if (m_drag == Drag::None) {
        const int band = bandAt(at);
        const bool onEdge = band >= 0 && std::abs(at.y() - bandRect(band).bottom()) <= kGrip;
        setCursor(onEdge ? Qt::SizeVerCursor : Qt::ArrowCursor);
        return;
    }
    m_delta = at - m_pressAt;
    if (m_drag == Drag::BandHeight)
        m_delta.setX(0);
    update();
}

void DesignCanvas::mouseReleaseEvent(QMouseEvent*)
{
    const Drag drag = std::exchange(m_drag, Drag::None);
    const QPointF mm = m_delta / m_scale;
    m_delta = QPointF();
    // A drag under 0.05 mm on both axes counts as a click and changes nothing.
    if (drag == Drag::None || (std::abs(mm.x()) < 0.05 && std::abs(mm.y()) < 0.05)) {
        update();
        return;
    }
    // The edit acts on the selection as it was at release; a new band height is the old height
    // plus the vertical drag in mm.
    const auto chosen = m_selection;
    if (drag == Drag::Move)
        guarded(this, [&] { m_doc.moveObjects(chosen, mm.x(), mm.y()); });
    else if (drag == Drag::Resize)
        guarded(this, [&] { m_doc.resizeObjects(chosen, mm.x(), mm.y()); });
    else if (drag == Drag::BandHeight)
        guarded(this, [&] { m_doc.setBandHeight(m_dragBand, m_doc.definition().bands.at(m_dragBand)->height + mm.y()); });
    update();
}

void DesignCanvas::mouseDoubleClickEvent(QMouseEvent* event)
{
    const ObjectRef hit = objectAt(event->position());
    if (hit.band >= 0 && m_doc.definition().bands[hit.band]->objects[hit.object]->kind == ReportObject::Kind::Text)
        emit editText(hit);
}

void DesignCanvas::keyPressEvent(QKeyEvent* event)
{
    // Arrow keys move the selection 1 mm with grid snapping on and 0.1 mm without; with Shift they
    // resize it by the same step.
    const double step = m_doc.snapToGrid() ? 1.0 : 0.1;
    QPointF d;
    switch (event->key()) {
    case Qt::Key_Left: d = {-step, 0}; break;
    case Qt::Key_Right: d = {step, 0}; break;
    case Qt::Key_Up: d = {0, -step}; break;
    case Qt::Key_Down: d = {0, step}; break;
    case Qt::Key_Delete:
        if (!m_selection.empty()) {
            const auto chosen = m_selection;
            // After a successful delete the selection is emptied while the current band stays.
            if (guarded(this, [&] { m_doc.removeObjects(chosen); }))
                select({}, m_band);
        }
        return;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    if (m_selection.empty())
        return;
    const auto chosen = m_selection;
    if (event->modifiers() & Qt::ShiftModifier)
        guarded(this, [&] { m_doc.resizeObjects(chosen, d.x(), d.y()); });
    else
        guarded(this, [&] { m_doc.moveObjects(chosen, d.x(), d.y()); });
}

void DesignCanvas::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasFormat(QLatin1String(kFieldMime)))
        event->acceptProposedAction();
}

void DesignCanvas::dragMoveEvent(QDragMoveEvent* event)
{
    // Field drags are accepted only while over a band, so a drop outside the bands is refused.
    if (event->mimeData()->hasFormat(QLatin1String(kFieldMime)) && bandAt(event->position()) >= 0)
        event->acceptProposedAction();
    else
        event->ignore();
}

void DesignCanvas::dropEvent(QDropEvent* event)
{
    const int band = bandAt(event->position());
    const QStringList parts = QString::fromUtf8(event->mimeData()->data(QLatin1String(kFieldMime))).split(QLatin1Char('\n'));
    // The payload must split into exactly a set and a field name, as the data tree writes it.
    if (band < 0 || parts.size() != 2)
        return;
    event->acceptProposedAction();
    ObjectRef placed;
    // The field lands at the drop point, converted to mm within the band, and becomes the only
    // selected object.
    if (guarded(this, [&] { placed = m_doc.dropField(band, toMillimetres(band, event->position()), parts[0], parts[1]); }))
        select({placed}, band);
}

} // namespace report::design
