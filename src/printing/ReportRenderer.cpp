/*
 * Turns prepared pages, laid out in millimetres, into painter calls and drives every output:
 * renderPage is the one drawing path, and the PDF, image, print and preview outputs all reach the
 * paper through it, scaling millimetres by the device's logical DPI. The table exports skip
 * drawing and write the prepared rows through a table writer. Each export reports progress per
 * page or per row block, throws ReportError when it cannot write, and returns false when the
 * progress callback cancels; the PDF and image exports then remove what they had written, and
 * printing aborts the job.
 */
#include "printing/ReportRenderer.h"

#include "printing/ReportError.h"
#include "printing/TextFit.h"
#include "ui/export/TableWriter.h"

#include <QFile>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>
#include <QScopeGuard>

namespace report {

namespace {

struct Scale
{
    // Device units per millimetre on each axis; for example, a 600 dpi PDF gives 600 / 25.4 ≈
    // 23.6.
    double x, y;
    QRectF rect(const QRectF& mm) const { return QRectF(mm.x() * x, mm.y() * y, mm.width() * x, mm.height() * y); }
    QPointF point(const QPointF& mm) const { return QPointF(mm.x() * x, mm.y() * y); }
};

} // namespace

void drawFrameSides(QPainter& p, const QRectF& r, int sides)
{
    if (sides & int(Side::Left))
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (sides & int(Side::Top))
        p.drawLine(r.topLeft(), r.topRight());
    if (sides & int(Side::Right))
        p.drawLine(r.topRight(), r.bottomRight());
    if (sides & int(Side::Bottom))
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

namespace {

void drawFrame(QPainter& p, const Scale& s, const PreparedItem& item)
{
    const ReportObject& o = *item.object;
    if (!o.frameSides || !o.frameColor.isValid())
        return;
    // The width is in millimetres, scaled by the vertical factor and held to at least half a
    // device unit, so a 0.1 mm frame at 96 dpi (0.38 px) still shows at 0.5.
    QPen pen(o.frameColor, std::max(0.5, o.frameWidth * s.y), o.frameStyle, Qt::SquareCap);
    p.setPen(pen);
    drawFrameSides(p, s.rect(item.rect), o.frameSides);
}

void drawText(QPainter& p, const Scale& s, const PreparedItem& item)
{
    const ReportObject& o = *item.object;
    const QRectF r = s.rect(item.rect);
    // An invalid fill, which is what an empty or "none" colour reads as, leaves the box unfilled.
    if (o.fill.isValid())
        p.fillRect(r, o.fill);
    if (!item.lines.isEmpty()) {
        if (item.clip) {
            // The clip is saved and restored only for clipped items, so other items keep the
            // painter's clip.
            p.save();
            p.setClipRect(r, Qt::IntersectClip);
        }
        p.setFont(fontOf(item));
        p.setPen(o.fontSpec.color);
        const double left = item.rect.left() + kGapX;
        const double width = std::max(0.0, item.rect.width() - 2 * kGapX);
        double top = item.rect.top() + item.textTop;
        // Each line gets its own band of lineHeight, inset by kGapX on both sides; empty lines
        // draw nothing but still move the next line down.
        for (const QString& line : item.lines) {
            if (!line.isEmpty())
                p.drawText(s.rect(QRectF(left, top, width, item.lineHeight)),
                           int(o.hAlign) | Qt::AlignVCenter | Qt::TextDontClip | Qt::TextSingleLine, line);
            top += item.lineHeight;
        }
        if (item.clip)
            p.restore();
    }
    // The frame is drawn after the text so that it lies on top of the fill and the glyphs.
    drawFrame(p, s, item);
}

void drawPicture(QPainter& p, const Scale& s, const PreparedItem& item)
{
    const ReportObject& o = *item.object;
    const QRectF r = s.rect(item.rect);
    if (!o.image.isNull()) {
        QRectF target = r;
        if (o.keepAspect) {
            QSizeF size = o.image.size();
            size.scale(r.size(), Qt::KeepAspectRatio);
            // The scaled image is centred in the box; for example, a 200×100 image in a 50×50 box
            // becomes 50×25, placed 12.5 below the box's top.
            target = QRectF(r.center().x() - size.width() / 2, r.center().y() - size.height() / 2,
                            size.width(), size.height());
        }
        p.drawImage(target, o.image);
    }
    drawFrame(p, s, item);
}

// JPEG for a name ending .jpg or .jpeg, PNG otherwise.
QByteArray imageFormat(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    return suffix == QStringLiteral("jpg") || suffix == QStringLiteral("jpeg") ? QByteArray("jpg") : QByteArray("png");
}

QString numbered(const QString& path, int page, int pages)
{
    // A one-page export keeps the name as given; otherwise "out/Rapor.jpg", page 2, becomes
    // "out/Rapor_2.jpg", and a name with no suffix gets "png".
    if (pages <= 1)
        return path;
    const QFileInfo fi(path);
    const QString suffix = fi.suffix().isEmpty() ? QStringLiteral("png") : fi.suffix();
    return fi.dir().filePath(QStringLiteral("%1_%2.%3").arg(fi.completeBaseName()).arg(page).arg(suffix));
}

[[noreturn]] void cannotWrite(const QString& path, const QString& why = QString())
{
    throw ReportError(why.isEmpty() ? QStringLiteral("Dosya yazılamadı: %1").arg(path)
                                    : QStringLiteral("Dosya yazılamadı: %1 (%2)").arg(path, why));
}

} // namespace

QPageLayout pageLayoutFor(const PageSettings& page, bool withMargins)
{
    // The size is stored portrait and orientation alone carries landscape, so 297×210 becomes
    // 210×297 with Landscape; FuzzyMatch lets a size close to a standard paper take its name.
    QSizeF portrait = page.size;
    if (portrait.width() > portrait.height())
        portrait.transpose();
    const QPageSize size(portrait, QPageSize::Millimeter, QString(), QPageSize::FuzzyMatch);
    return QPageLayout(size, page.landscape ? QPageLayout::Landscape : QPageLayout::Portrait,
                       withMargins ? page.margins : QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter,
                       QMarginsF(0, 0, 0, 0));
}

PageSettings pageSettingsFrom(const QPageLayout& layout)
{
    PageSettings p;
    QPageLayout mm = layout;
    mm.setUnits(QPageLayout::Millimeter);
    p.landscape = mm.orientation() == QPageLayout::Landscape;
    // fullRect follows the orientation, so a landscape layout gives width greater than height, the
    // same convention the template reader stores.
    p.size = mm.fullRect(QPageLayout::Millimeter).size();
    p.margins = mm.margins(QPageLayout::Millimeter);
    return p;
}

void renderPage(QPainter& p, const PreparedPage& page)
{
    QPaintDevice* device = p.device();
    const Scale s{device->logicalDpiX() / 25.4, device->logicalDpiY() / 25.4};
    // The render hints are set between save and restore, so the caller's painter comes back as it
    // was.
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    for (const PreparedItem& item : page.items) {
        switch (item.kind) {
        case ReportObject::Kind::Text:
            drawText(p, s, item);
            break;
        case ReportObject::Kind::Line: {
            const ReportObject& o = *item.object;
            // A line with no valid colour is drawn black, whereas a frame with no valid colour is
            // skipped.
            p.setPen(QPen(o.frameColor.isValid() ? o.frameColor : Qt::black,
                          std::max(0.5, o.frameWidth * s.y), o.frameStyle, Qt::SquareCap));
            // A line runs from its rectangle's top-left to its bottom-right corner, so a rectangle
            // of zero height gives a horizontal line.
            p.drawLine(s.point(item.rect.topLeft()), s.point(item.rect.bottomRight()));
            break;
        }
        case ReportObject::Kind::Picture:
            drawPicture(p, s, item);
            break;
        }
    }
    p.restore();
}

bool exportPdf(const PreparedReport& report, const QString& path, const Progress& progress)
{
    {
        // QPdfWriter reports nothing when it cannot open its file: check first.
        QFile probe(path);
        // Opening for writing truncates an existing file, so an unwritable path fails here with
        // the system's reason instead of inside the writer.
        if (!probe.open(QIODevice::WriteOnly))
            cannotWrite(path, probe.errorString());
    }
    QPdfWriter writer(path);
    writer.setResolution(600);
    writer.setCreator(QStringLiteral("Kasa"));
    if (report.definition)
        writer.setTitle(report.definition->title);
    writer.setPageLayout(pageLayoutFor(report.page));
    QPainter painter;
    if (!painter.begin(&writer))
        cannotWrite(path);
    const int total = report.pageCount();
    for (int i = 0; i < total; ++i) {
        // Every page but the first needs a new page; the writer already starts on one.
        if (i > 0)
            writer.newPage();
        renderPage(painter, report.pages[size_t(i)]);
        if (progress && !progress(i + 1, total)) {
            painter.end();
            // A cancelled export deletes the partial PDF.
            QFile::remove(path);
            return false;
        }
    }
    painter.end();
    return true;
}

bool exportImages(const PreparedReport& report, const QString& path, int dpi, const Progress& progress,
                  QStringList* files)
{
    const int total = report.pageCount();
    // Dots per metre for the image's metadata: 150 dpi gives 5906.
    const int dpm = int(std::lround(dpi / 0.0254));
    // The pages already written go again when a later one fails or the person cancels.
    QStringList written;
    auto removeWritten = qScopeGuard([&] {
        for (const QString& f : std::as_const(written))
            QFile::remove(f);
    });
    for (int i = 0; i < total; ++i) {
        const PreparedPage& page = report.pages[size_t(i)];
        // The pixel size comes from the page's millimetres: an A4 width of 210 mm at 150 dpi is
        // 1240 pixels.
        const QSize px(int(std::lround(page.size.width() / 25.4 * dpi)), int(std::lround(page.size.height() / 25.4 * dpi)));
        QImage image(px, QImage::Format_RGB32);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        // An RGB32 image starts uninitialised, so it is painted white before the page goes on it.
        image.fill(Qt::white);
        {
            QPainter painter(&image);
            renderPage(painter, page);
        }
        const QString file = numbered(path, i + 1, total);
        // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
        // write leaves any earlier file untouched.
        QSaveFile out(file);
        if (!out.open(QIODevice::WriteOnly))
            cannotWrite(file, out.errorString());
        QImageWriter writer(&out, imageFormat(path));
        writer.setQuality(90);
        if (!writer.write(image)) {
            out.cancelWriting();
            cannotWrite(file, writer.errorString());
        }
        if (!out.commit())
            cannotWrite(file, out.errorString());
        written << file;
        if (progress && !progress(i + 1, total))
            return false;
    }
    // Dismissing the guard keeps the files; any throw or cancel before this point runs it.
    removeWritten.dismiss();
    if (files)
        files->append(written);
    return true;
}

bool exportTable(const PreparedReport& report, tableexport::Format format, const QString& path, const Progress& progress)
{
    try {
        const QString title = report.definition && !report.definition->title.isEmpty() ? report.definition->title
                                                                                        : QStringLiteral("Rapor");
        const auto writer = tableexport::openTableWriter(format, path, title);
        const int total = int(report.table.size());
        for (int i = 0; i < total; ++i) {
            // A row may have no value list; a first row without values is written as the header,
            // and every other row as data.
            const QVariantList& values = size_t(i) < report.values.size() ? report.values[size_t(i)] : QVariantList();
            if (i == 0 && values.isEmpty())
                writer->header(report.table[0]);
            else
                writer->row(report.table[size_t(i)], values);
            // Progress is reported every 500 rows and after the last one, so 1200 rows give calls
            // at 500, 1000 and 1200.
            if (progress && (i % 500 == 499 || i + 1 == total) && !progress(i + 1, total))
                return false;
        }
        writer->commit();
        return true;
    } catch (const tableexport::ExportError& e) {
        // Writer failures become ReportError, like the other exports' failures.
        throw ReportError(e.text());
    }
}

bool exportCsv(const PreparedReport& report, const QString& path, const Progress& progress)
{
    return exportTable(report, tableexport::Format::Csv, path, progress);
}

void preparePrinter(QPrinter& printer, const PageSettings& page)
{
    // The layout first: setting it switches full-page mode off again.
    printer.setPageLayout(pageLayoutFor(page, true));
    printer.setFullPage(true);
}

QString printerFailure(const QPrinter& printer)
{
    const QString why = [&] {
        // For PDF output the file is opened once more only to obtain the system's reason; if it
        // opens, the reason is given as unknown.
        if (printer.outputFormat() == QPrinter::PdfFormat && !printer.outputFileName().isEmpty()) {
            QFile probe(printer.outputFileName());
            return QStringLiteral("\"%1\" dosyası yazılamadı (%2).")
                .arg(QDir::toNativeSeparators(printer.outputFileName()),
                     probe.open(QIODevice::WriteOnly) ? QStringLiteral("bilinmeyen hata") : probe.errorString());
        }
        // Otherwise the message distinguishes no installed printers, a named printer not installed
        // (listing those that are), and a printer that refused the job.
        const QStringList installed = QPrinterInfo::availablePrinterNames();
        if (installed.isEmpty())
            return printer.printerName().isEmpty()
                ? QStringLiteral("bu bilgisayarda kurulu bir yazıcı yok.")
                : QStringLiteral("\"%1\" adlı yazıcı bulunamadı; bu bilgisayarda kurulu bir yazıcı yok.")
                      .arg(printer.printerName());
        if (!installed.contains(printer.printerName()))
            return QStringLiteral("\"%1\" adlı yazıcı bulunamadı. Kurulu yazıcılar: %2.")
                .arg(printer.printerName(), installed.join(QStringLiteral(", ")));
        return QStringLiteral("\"%1\" yazıcısı işi kabul etmedi; yazıcının açık ve bağlı olduğunu denetleyin.")
            .arg(printer.printerName());
    }();
    return QStringLiteral("Yazıcıya yazdırılamadı: %1").arg(why);
}

bool printReport(const PreparedReport& report, QPrinter& printer, const Progress& progress)
{
    preparePrinter(printer, report.page);
    const int total = report.pageCount();
    int from = 1, to = total;
    // A range with a zero start prints everything; otherwise it is clamped to the report, so 3 to
    // 9 of a five-page report prints pages 3 to 5, and a zero end means the last page.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0) {
        from = std::max(1, printer.fromPage());
        to = std::min(total, printer.toPage() > 0 ? printer.toPage() : total);
    }
    QPainter painter;
    if (!painter.begin(&printer))
        throw ReportError(printerFailure(printer));
    // Pages are laid out from the paper's corner; a driver that keeps its margins anyway
    // would put the painter's origin at the margin.
    painter.translate(printer.paperRect(QPrinter::DevicePixel).topLeft()
                      - printer.pageRect(QPrinter::DevicePixel).topLeft());
    for (int page = from; page <= to; ++page) {
        if (page > from)
            printer.newPage();
        renderPage(painter, report.pages[size_t(page - 1)]);
        // Progress counts within the range: page 4 of a 3–5 range reports (2, 3).
        if (progress && !progress(page - from + 1, to - from + 1)) {
            // Aborting discards the spooled job rather than printing the pages already drawn.
            printer.abort();
            return false;
        }
    }
    painter.end();
    return true;
}

} // namespace report
