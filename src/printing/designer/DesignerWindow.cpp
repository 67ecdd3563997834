/*
 * A dialog for designing report templates: a splitter holds the data tree, the scrolled canvas and
 * the property panel, with two toolbars above and a status line below. Edits from toolbar actions
 * go to the TemplateDocument, most inside guarded(...), and selections from the canvas. The
 * document's changed handler calls documentChanged, which refreshes the title, undo and redo,
 * canvas, panel and status line. Loading or starting a template ends in opened(), which refills
 * the data tree and clears the selection. New, open and closing first ask mayClose when there are
 * changes, and preview prepares a separate Report so nothing is saved.
 */
#include "printing/designer/DesignerWindow.h"

#include "printing/Report.h"
#include "printing/ReportError.h"
#include "printing/ReportPreview.h"
#include "printing/designer/DataTree.h"
#include "printing/designer/DesignCanvas.h"
#include "printing/designer/ExpressionEditor.h"
#include "printing/designer/PropertyPanel.h"
#include "ui/DialogService.h"
#include "ui/ErrorGuard.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QClipboard>
#include <QAbstractButton>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QScrollArea>
#include <QSplitter>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace report::design {

namespace {

// Clipboard format for copied objects: copySelection stores the document's copy bytes under it,
// and paste ignores clipboard content that lacks it.
constexpr const char* kObjectsMime = "application/x-kasa-nesneler";

// Captions for the "Bant Ekle" menu; a value outside the switch gets an empty title.
QString bandTitle(BandType type)
{
    switch (type) {
    case BandType::ReportTitle: return QStringLiteral("Rapor Başlığı");
    case BandType::PageHeader: return QStringLiteral("Sayfa Başlığı");
    case BandType::ColumnHeader: return QStringLiteral("Sütun Başlığı");
    case BandType::CarryHeader: return QStringLiteral("Nakli Yekün (sayfa başı)");
    case BandType::GroupHeader: return QStringLiteral("Grup Başlığı");
    case BandType::MasterData: return QStringLiteral("Veri Bandı");
    case BandType::GroupFooter: return QStringLiteral("Grup Sonu");
    case BandType::CarryFooter: return QStringLiteral("Nakli Yekün (sayfa sonu)");
    case BandType::Footer: return QStringLiteral("Veri Sonu (toplamlar)");
    case BandType::PageFooter: return QStringLiteral("Sayfa Sonu");
    case BandType::Summary: return QStringLiteral("Rapor Sonu");
    }
    return {};
}

} // namespace

DesignerWindow::DesignerWindow(Report& report, QWidget* parent) : QDialog(parent), m_report(report)
{
    setObjectName(QStringLiteral("DesignerWindow"));
    setWindowFlags(windowFlags() | Qt::WindowMaximizeButtonHint | Qt::WindowMinimizeButtonHint);
    m_canvas = new DesignCanvas(m_doc, this);
    m_properties = new PropertyPanel(m_doc, this);
    m_tree = new DataTree(this);
    m_status = new QLabel(this);
    m_status->setContentsMargins(6, 2, 6, 2);

    auto* scroll = new QScrollArea(this);
    scroll->setWidget(m_canvas);
    scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    scroll->setBackgroundRole(QPalette::Dark);
    auto* split = new QSplitter(this);
    split->addWidget(m_tree);
    split->addWidget(scroll);
    split->addWidget(m_properties);
    // Index 1 is the scroll area, so extra width goes to the page while the tree and panel keep
    // their sizes.
    split->setStretchFactor(1, 1);
    split->setSizes({220, 800, 280});

    auto* fileBar = new QToolBar(this);
    auto* editBar = new QToolBar(this);
    buildActions(fileBar, editBar);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(fileBar);
    layout->addWidget(editBar);
    layout->addWidget(split, 1);
    layout->addWidget(m_status);
    resize(1280, 800);

    connect(m_canvas, &DesignCanvas::selectionChanged, this, &DesignerWindow::selectionChanged);
    connect(m_canvas, &DesignCanvas::editText, this, &DesignerWindow::editText);
    // Every later change in the document, from any action, the canvas or the panel, reaches the
    // window through this handler.
    m_doc.setChangedHandler([this] { documentChanged(); });
    // Run once by hand so the title, undo state and status show before the first edit; it uses
    // m_undo and m_redo, so buildActions must already have run.
    documentChanged();
    opened();
}

void DesignerWindow::buildActions(QToolBar* file, QToolBar* edit)
{
    // A shortcut is set only when a key is given, and WindowShortcut makes it work wherever focus
    // is in this window; the action is returned so undo and redo can be kept.
    auto add = [this](QToolBar* bar, const QString& text, const QKeySequence& key, auto slot) {
        QAction* a = bar->addAction(text, this, slot);
        if (!key.isEmpty()) {
            a->setShortcut(key);
            a->setShortcutContext(Qt::WindowShortcut);
        }
        return a;
    };
    // If the person cancels, or a requested save fails, the current template stays.
    add(file, QStringLiteral("Yeni"), QKeySequence::New, [this] {
        if (mayClose())
            newReport();
    });
    add(file, QStringLiteral("Aç..."), QKeySequence::Open, [this] {
        if (!mayClose())
            return;
        const QString path = dialogs().chooseOpenFile(this, QStringLiteral("Rapor Şablonu Aç"),
                                                      QStringLiteral("Rapor şablonu (*.fr3)"));
        // An empty path means the file dialog was cancelled.
        if (!path.isEmpty())
            openFile(path);
    });
    add(file, QStringLiteral("Kaydet"), QKeySequence::Save, [this] { save(); });
    add(file, QStringLiteral("Farklı Kaydet..."), QKeySequence(), [this] { saveAs(); });
    file->addSeparator();
    add(file, QStringLiteral("Önizleme"), QKeySequence(Qt::Key_F5), [this] { preview(); });
    file->addSeparator();
    // Kept so documentChanged can enable them and show what would be undone or redone.
    m_undo = add(file, QStringLiteral("Geri Al"), QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { m_doc.undo(); });
    m_redo = add(file, QStringLiteral("Yinele"), QKeySequence(Qt::CTRL | Qt::Key_Y), [this] { m_doc.redo(); });
    file->addSeparator();
    add(file, QStringLiteral("Kopyala"), QKeySequence(Qt::CTRL | Qt::Key_C), [this] { copySelection(); });
    add(file, QStringLiteral("Yapıştır"), QKeySequence(Qt::CTRL | Qt::Key_V), [this] { paste(); });
    add(file, QStringLiteral("Çoğalt"), QKeySequence(Qt::CTRL | Qt::Key_D), [this] {
        // The copies are selected in the band of the first one; if duplicating failed or made
        // nothing, the selection stays.
        std::vector<ObjectRef> made;
        if (guarded(this, [&] { made = m_doc.duplicate(m_canvas->selection()); }) && !made.empty())
            m_canvas->select(made, made.front().band);
    });
    add(file, QStringLiteral("Sil"), QKeySequence(), [this] {
        // A copy of the selection is passed, because the canvas's selection follows document
        // changes that removal sets off.
        const auto chosen = m_canvas->selection();
        // The objects are gone, so only the band stays selected.
        if (guarded(this, [&] { m_doc.removeObjects(chosen); }))
            m_canvas->select({}, m_canvas->selectedBand());
    });
    add(file, QStringLiteral("Öne Getir"), QKeySequence(), [this] { guarded(this, [&] { m_doc.bringToFront(m_canvas->selection()); }); });
    add(file, QStringLiteral("Arkaya Gönder"), QKeySequence(), [this] { guarded(this, [&] { m_doc.sendToBack(m_canvas->selection()); }); });

    // Tools: the chosen one places the next object, then selecting comes back.
    auto* tools = new QActionGroup(this);
    // The first entry becomes the tool that is checked at start and checked again after each
    // placement, so Select must stay first.
    const struct { const char* text; DesignCanvas::Tool tool; } toolList[] = {
        {"Seç", DesignCanvas::Tool::Select}, {"Yazı", DesignCanvas::Tool::Text}, {"Çizgi", DesignCanvas::Tool::Line},
        {"Çerçeve", DesignCanvas::Tool::Frame}, {"Resim", DesignCanvas::Tool::Picture}};
    QAction* selectTool = nullptr;
    for (const auto& t : toolList) {
        QAction* a = edit->addAction(QString::fromUtf8(t.text));
        a->setCheckable(true);
        // Names come from the enum's value, e.g. Line gives "arac_2".
        a->setObjectName(QStringLiteral("arac_%1").arg(int(t.tool)));
        tools->addAction(a);
        const DesignCanvas::Tool tool = t.tool;
        connect(a, &QAction::triggered, this, [this, tool] { m_canvas->setTool(tool); });
        if (!selectTool) {
            selectTool = a;
            a->setChecked(true);
        }
    }
    // The canvas already returns to selecting; this only moves the check mark in the exclusive
    // group. The action is the receiver, so the connection ends with it.
    connect(m_canvas, &DesignCanvas::toolUsed, selectTool, [selectTool] { selectTool->setChecked(true); });
    edit->addSeparator();

    auto* bandButton = new QToolButton(edit);
    bandButton->setText(QStringLiteral("Bant Ekle"));
    bandButton->setPopupMode(QToolButton::InstantPopup);
    auto* bandMenu = new QMenu(bandButton);
    for (BandType type : bandTypes())
        bandMenu->addAction(bandTitle(type), this, [this, type] { addBand(type); });
    bandButton->setMenu(bandMenu);
    edit->addWidget(bandButton);
    add(edit, QStringLiteral("Bandı Sil"), QKeySequence(), [this] {
        const int band = m_canvas->selectedBand();
        // The band index is no longer valid after removal, so nothing stays selected.
        if (band >= 0 && guarded(this, [&] { m_doc.removeBand(band); }))
            m_canvas->select({}, -1);
    });
    add(edit, QStringLiteral("Bant Yukarı"), QKeySequence(), [this] {
        const int band = m_canvas->selectedBand();
        // The first band cannot move up; the selection follows the band, e.g. band 2 moves to 1
        // and 1 is selected.
        if (band > 0 && guarded(this, [&] { m_doc.moveBand(band, band - 1); }))
            m_canvas->select({}, band - 1);
    });
    add(edit, QStringLiteral("Bant Aşağı"), QKeySequence(), [this] {
        const int band = m_canvas->selectedBand();
        // The last band cannot move down: with 4 bands, band 3 stays.
        if (band >= 0 && band + 1 < int(m_doc.definition().bands.size()) && guarded(this, [&] { m_doc.moveBand(band, band + 1); }))
            m_canvas->select({}, band + 1);
    });
    edit->addSeparator();

    auto* alignButton = new QToolButton(edit);
    alignButton->setText(QStringLiteral("Hizala"));
    alignButton->setPopupMode(QToolButton::InstantPopup);
    auto* alignMenu = new QMenu(alignButton);
    const struct { const char* text; Align how; } aligns[] = {
        {"Sola", Align::Left}, {"Sağa", Align::Right}, {"Üste", Align::Top}, {"Alta", Align::Bottom},
        {"Yatay ortaya", Align::HorizontalCenter}, {"Dikey ortaya", Align::VerticalCenter}};
    for (const auto& a : aligns) {
        const Align how = a.how;
        alignMenu->addAction(QString::fromUtf8(a.text), this, [this, how] { guarded(this, [&] { m_doc.align(m_canvas->selection(), how); }); });
    }
    alignMenu->addSeparator();
    // The two flags choose width or height; the document sizes the selection to match.
    alignMenu->addAction(QStringLiteral("Aynı genişlik"), this, [this] { guarded(this, [&] { m_doc.sameSize(m_canvas->selection(), true, false); }); });
    alignMenu->addAction(QStringLiteral("Aynı yükseklik"), this, [this] { guarded(this, [&] { m_doc.sameSize(m_canvas->selection(), false, true); }); });
    alignButton->setMenu(alignMenu);
    edit->addWidget(alignButton);

    QAction* grid = edit->addAction(QStringLiteral("Izgaraya Yasla"));
    grid->setCheckable(true);
    grid->setChecked(m_doc.snapToGrid());
    connect(grid, &QAction::toggled, this, [this](bool on) {
        m_doc.setSnapToGrid(on);
        // Repainted at once so the change in snapping shows without waiting for another edit.
        m_canvas->update();
    });
    edit->addSeparator();
    // Each step multiplies by 1.25: from 4 pixels per mm to 5, then 6.25; zooming out divides by
    // the same factor.
    add(edit, QStringLiteral("Yakınlaştır"), QKeySequence::ZoomIn, [this] { m_canvas->setPixelsPerMm(m_canvas->pixelsPerMm() * 1.25); });
    add(edit, QStringLiteral("Uzaklaştır"), QKeySequence::ZoomOut, [this] { m_canvas->setPixelsPerMm(m_canvas->pixelsPerMm() / 1.25); });
    add(edit, QStringLiteral("İfade..."), QKeySequence(), [this] {
        // Only the first selected object is edited; editText ignores objects that are not texts.
        if (!m_canvas->selection().empty())
            editText(m_canvas->selection().front());
    });
}

bool DesignerWindow::openFile(const QString& path)
{
    // On failure guarded reports the error and opened() is skipped, so the tree and selection stay
    // as they were.
    if (!guarded(this, [&] { m_doc.load(path); }))
        return false;
    opened();
    return true;
}

void DesignerWindow::openXml(const QByteArray& xml, const QString& origin)
{
    // Not guarded: an error from loadXml goes to the caller.
    m_doc.loadXml(xml, origin);
    opened();
}

void DesignerWindow::newReport()
{
    m_doc.newReport();
    opened();
}

void DesignerWindow::opened()
{
    // The tree is filled again because the new template brings its own variables; the selection is
    // cleared since old references belong to the previous template.
    m_tree->fill(designerDataSets(m_report), variableNames());
    m_canvas->select({}, -1);
}

QStringList DesignerWindow::variableNames() const
{
    // The template's own and those the window set for this print.
    QStringList names;
    // The template's names come first; a report name differing only in case is dropped, e.g.
    // "Tarih" keeps out "TARIH".
    for (const Variable& v : m_doc.definition().variables)
        names << v.name;
    for (const QString& v : m_report.variableNames())
        if (!names.contains(v, Qt::CaseInsensitive))
            names << v;
    return names;
}

bool DesignerWindow::save()
{
    return m_doc.path().isEmpty() ? saveAs() : saveTo(m_doc.path());
}

bool DesignerWindow::saveAs()
{
    // A report that came from no file is offered under the name its print looks for.
    const QString suggested = !m_doc.path().isEmpty() ? m_doc.path() : m_report.fileName();
    QFileDialog dialog(this, QStringLiteral("Rapor Şablonunu Kaydet"), suggested, QStringLiteral("Rapor şablonu (*.fr3)"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("fr3"));
    // False when the dialog is cancelled or no file was chosen.
    if (dialogs().showModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    QString path = dialog.selectedFiles().constFirst();
    // "rapor" becomes "rapor.fr3", "rapor.FR3" is kept, and "rapor.txt" becomes "rapor.txt.fr3".
    if (QFileInfo(path).suffix().compare(QLatin1String("fr3"), Qt::CaseInsensitive) != 0)
        path += QStringLiteral(".fr3");
    return saveTo(path);
}

bool DesignerWindow::saveTo(const QString& path)
{
    if (!guarded(this, [&] { m_doc.save(path); }))
        return false;
    // Set only after a successful write.
    m_savedAny = true;
    return true;
}

void DesignerWindow::preview()
{
    // A report of its own, over the same data sets and variables: nothing is saved.
    Report shown;
    for (const QString& name : m_report.dataSetNames())
        shown.registerDataSet(m_report.dataSet(name));
    // Optional because preparing happens inside the guarded lambda; it is dereferenced only when
    // guarded returned true.
    std::optional<PreparedReport> prepared;
    if (!guarded(this, [&] {
            // The document's current XML is loaded, so unsaved edits show in the preview; the
            // folder is passed along with it.
            shown.loadFromXml(m_doc.xml(), m_doc.path().isEmpty() ? QStringLiteral("yeni rapor") : m_doc.path(), m_doc.folder());
            for (const QString& v : m_report.variableNames())
                shown.setVariable(v, m_report.variable(v));
            prepared = shown.prepare();
        }))
        return;
    ReportPreview view(shown, std::move(*prepared), this);
    // Opening the designer again from inside this preview is not offered.
    view.setDesignable(false);
    dialogs().showModal(&view);
}

void DesignerWindow::documentChanged()
{
    const QString name = m_doc.path().isEmpty() ? QStringLiteral("Yeni Rapor") : QFileInfo(m_doc.path()).fileName();
    // The [*] mark shows the unsaved-changes mark set by setWindowModified on the next line.
    setWindowTitle(QStringLiteral("Rapor Tasarımı - %1[*]").arg(name));
    setWindowModified(m_doc.isModified());
    m_undo->setEnabled(m_doc.canUndo());
    m_undo->setToolTip(QStringLiteral("Geri Al: %1").arg(m_doc.undoText()));
    m_redo->setEnabled(m_doc.canRedo());
    m_redo->setToolTip(QStringLiteral("Yinele: %1").arg(m_doc.redoText()));
    m_canvas->documentChanged();
    m_properties->refresh();
    const auto& def = m_doc.definition();
    // For example "210 x 297 mm, 5 bant".
    m_status->setText(QStringLiteral("%1 x %2 mm, %3 bant").arg(def.page.size.width()).arg(def.page.size.height())
                          .arg(def.bands.size()));
}

void DesignerWindow::selectionChanged()
{
    // The panel shows the chosen objects, or the band when none are chosen.
    m_properties->showFor(m_canvas->selection(), m_canvas->selectedBand());
}

void DesignerWindow::editText(ObjectRef object)
{
    const XmlElement& e = m_doc.objectElementAt(object);
    // Only elements named "text" open the expression editor; others are ignored.
    if (e.name != QLatin1String("text"))
        return;
    ExpressionEditor editor(e.text, designerDataSets(m_report), variableNames(), this);
    if (dialogs().showModal(&editor) == QDialog::Accepted)
        guarded(this, [&] { m_doc.setObjectText(object, editor.text()); });
}

void DesignerWindow::addBand(BandType type)
{
    // A data band walks the data set the report already uses, or else the first one there is.
    QString dataSet;
    // The first band that has a data set gives it; otherwise the report's first data set, and with
    // none the band gets an empty name.
    if (type == BandType::MasterData) {
        for (const auto& b : m_doc.definition().bands)
            if (dataSet.isEmpty() && !b->dataSet.isEmpty())
                dataSet = b->dataSet;
        if (dataSet.isEmpty() && !m_report.dataSetNames().isEmpty())
            dataSet = m_report.dataSetNames().constFirst();
    }
    const int selected = m_canvas->selectedBand();
    int at = -1;
    // The new band goes right after the selected one, or -1 is passed when none is selected; the
    // index returned is selected.
    if (guarded(this, [&] { at = m_doc.addBand(type, selected < 0 ? -1 : selected + 1, dataSet); }))
        m_canvas->select({}, at);
}

void DesignerWindow::copySelection()
{
    if (m_canvas->selection().empty())
        return;
    // Ownership of the QMimeData passes to the clipboard on setMimeData.
    auto* data = new QMimeData;
    data->setData(QLatin1String(kObjectsMime), m_doc.copy(m_canvas->selection()));
    QApplication::clipboard()->setMimeData(data);
}

void DesignerWindow::paste()
{
    const QMimeData* data = QApplication::clipboard()->mimeData();
    const int band = m_canvas->selectedBand();
    // Pasting needs objects in the clipboard and a band to receive them.
    if (!data || !data->hasFormat(QLatin1String(kObjectsMime)) || band < 0)
        return;
    std::vector<ObjectRef> made;
    if (guarded(this, [&] { made = m_doc.paste(band, data->data(QLatin1String(kObjectsMime))); }) && !made.empty())
        m_canvas->select(made, band);
}

bool DesignerWindow::mayClose()
{
    if (!m_doc.isModified())
        return true;
    QMessageBox box(QMessageBox::Question, windowTitle(), QStringLiteral("Rapor şablonundaki değişiklikler kaydedilsin mi?"),
                    QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel, this);
    box.button(QMessageBox::Save)->setText(QStringLiteral("Kaydet"));
    box.button(QMessageBox::Discard)->setText(QStringLiteral("Kaydetme"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("İptal"));
    switch (dialogs().showModal(&box)) {
    // A cancelled or failed save returns false, so the window stays open.
    case QMessageBox::Save: return save();
    case QMessageBox::Discard: return true;
    // Cancel, or closing the box, keeps the window open.
    default: return false;
    }
}

void DesignerWindow::reject()
{
    // Escape and the close button both end here, so unsaved changes are never dropped without
    // asking.
    if (mayClose())
        QDialog::reject();
}

} // namespace report::design
