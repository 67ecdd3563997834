/*
 * Builds the download window and runs one download at a time. myDownFile resets the labels, starts
 * a TIndyInAThread whose reports come back through queued connections, and then blocks in the
 * modal window until it closes. WorkBegin and Work scale byte counts onto the progress bar,
 * DownloadSucceeded accepts the window and DownloadFailed only shows the error. Every close goes
 * through done, which stops the thread and waits for it. ThreadComplete then keeps the thread's
 * outcome, and myDownFile returns it.
 */
#include "maintenance/TfDownLoad.h"

#include "ui/DialogService.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>

#include <climits>

namespace {

constexpr int kPictureSide = 64;

// A white arrow going down into a tray, on a blue disc.
QPixmap downloadPicture()
{
    // The picture is drawn at kPictureSide, and the label showing it is fixed to the same side.
    QPixmap picture(kPictureSide, kPictureSide);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x1E, 0x5A, 0x9C));
    p.drawEllipse(QRectF(2, 2, kPictureSide - 4, kPictureSide - 4));
    QPainterPath arrow;
    // The stem rectangle and the head triangle overlap between y 31 and 33. simplified() merges
    // them into one outline so that the overlap is filled instead of being left empty by the
    // path's odd-even fill.
    arrow.addRect(QRectF(27, 13, 10, 20));
    arrow.moveTo(18, 31);
    arrow.lineTo(46, 31);
    arrow.lineTo(32, 45);
    arrow.closeSubpath();
    p.setBrush(Qt::white);
    p.drawPath(arrow.simplified());
    p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(17, 51), QPointF(47, 51));
    return picture;
}

QLabel* caption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("color: #5B6B82;"));
    return label;
}

} // namespace

TfDownLoad::TfDownLoad(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("fDownLoad"));
    setWindowTitle(designedCaption());
    setModal(true);

    Image1 = new QLabel;
    Image1->setObjectName(QStringLiteral("Image1"));
    Image1->setPixmap(downloadPicture());
    Image1->setFixedSize(kPictureSide, kPictureSide);

    lblKaynak = new QLabel;
    lblKaynak->setObjectName(QStringLiteral("lblKaynak"));
    lblHedef = new QLabel;
    lblHedef->setObjectName(QStringLiteral("lblHedef"));
    lblDurum = new QLabel(waitingText());
    lblDurum->setObjectName(QStringLiteral("lblDurum"));
    QFont bold = lblDurum->font();
    bold.setBold(true);
    lblDurum->setFont(bold);

    DownProgress = new QProgressBar;
    DownProgress->setObjectName(QStringLiteral("DownProgress"));
    DownProgress->setTextVisible(false);

    BitBtn1 = new QPushButton(style()->standardIcon(QStyle::SP_DialogCancelButton), QStringLiteral("İptal"));
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    connect(BitBtn1, &QPushButton::clicked, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(14, 14, 14, 14);
    grid->setHorizontalSpacing(10);
    grid->addWidget(Image1, 0, 0, 3, 1, Qt::AlignTop);
    grid->addWidget(caption(QStringLiteral("Kaynak :")), 0, 1);
    grid->addWidget(lblKaynak, 0, 2);
    grid->addWidget(caption(QStringLiteral("Hedef :")), 1, 1);
    grid->addWidget(lblHedef, 1, 2);
    grid->addWidget(lblDurum, 2, 1, 1, 2);
    grid->addWidget(DownProgress, 3, 0, 1, 3);
    grid->addWidget(BitBtn1, 4, 0, 1, 3, Qt::AlignRight);
    grid->setColumnStretch(2, 1);

    setFixedSize(560, 190);

    // The log of progress values lies below the visible part of the window.
    mmBilgi = new QPlainTextEdit(this);
    mmBilgi->setObjectName(QStringLiteral("mmBilgi"));
    mmBilgi->setReadOnly(true);
    mmBilgi->setFocusPolicy(Qt::NoFocus);
    // The window is fixed at 560 by 190, and this memo lies outside the layout starting at y 200.
    // It is never on screen but still collects the progress log.
    mmBilgi->setGeometry(0, height() + 10, width(), 80);
}

QString TfDownLoad::receivingText(qint64 bytesSoFar)
{
    // This uses integer division, so 1,536 bytes show as "1 kb".
    return QStringLiteral("İndiriliyor... Toplam :") + QString::number(bytesSoFar / 1024) + QStringLiteral(" kb");
}

DownloadOutcome TfDownLoad::myDownFile(const QString& Kaynak, const QString& Hedef, const QString& iTitle,
                                       bool FormShow)
{
    Q_UNUSED(FormShow);
    // A call made while a thread is still current fails at once and leaves the running download
    // alone.
    if (m_thread)
        return {DownloadOutcome::Status::Failed, 0, -1, 0, QStringLiteral("Başka bir indirme sürüyor.")};

    setWindowTitle(iTitle);
    lblKaynak->setText(labelText(Kaynak));
    lblHedef->setText(labelText(Hedef));
    lblDurum->setText(waitingText());
    DownProgress->setRange(0, 100);
    DownProgress->setValue(0);
    m_outcome = {};
    m_closing = false;

    auto* thread = new TIndyInAThread(Kaynak, Hedef, 1, this);
    // Reports of a thread that is no longer the current one are dropped.
    const auto current = [this, thread] { return m_thread == thread; };
    connect(thread, &TIndyInAThread::workBegin, this,
            [=, this](int, qint64 total) { if (current()) WorkBegin(total); }, Qt::QueuedConnection);
    connect(thread, &TIndyInAThread::work, this,
            [=, this](int, qint64 count) { if (current()) Work(count); }, Qt::QueuedConnection);
    connect(thread, &TIndyInAThread::downloadSucceeded, this,
            [=, this](int) { if (current()) DownloadSucceeded(); }, Qt::QueuedConnection);
    connect(thread, &TIndyInAThread::downloadFailed, this,
            [=, this](int) { if (current()) DownloadFailed(); }, Qt::QueuedConnection);
    // finished is not filtered by current() because ThreadComplete makes the same check itself.
    // When stopAndWait has already handled the thread, this late call finds m_thread changed and
    // does nothing.
    connect(thread, &QThread::finished, this, [this, thread] { ThreadComplete(thread); }, Qt::QueuedConnection);
    // m_thread is set before start, so the very first report already passes the current() check.
    m_thread = thread;
    thread->start();

    // This blocks until the window closes. By then done has normally stopped the thread, so
    // m_outcome holds that thread's outcome.
    dialogs().showModal(this);
    stopAndWait();   // the window may have been hidden without a close
    return m_outcome;
}

void TfDownLoad::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The window is centred on the available area of its screen each time it is shown.
    if (const QScreen* s = screen())
        move(s->availableGeometry().center() - rect().center());
}

void TfDownLoad::done(int result)
{
    if (m_closing)
        return;   // a close is already waiting for the thread
    // stopAndWait handles events while it waits, so a second Cancel or the success report's accept
    // can call done again. m_closing makes those calls return early, and only the first call
    // closes the window.
    m_closing = true;
    stopAndWait();
    m_closing = false;
    QDialog::done(result);
}

void TfDownLoad::stopAndWait()
{
    if (!m_thread)
        return;
    TIndyInAThread* thread = m_thread;
    // requestStop only asks the thread to end. ThreadComplete is called directly afterwards
    // because the queued finished report may not have arrived yet.
    thread->requestStop();
    // The thread ends within about a second; the window keeps answering meanwhile.
    while (!thread->wait(QDeadlineTimer(20)))
        QCoreApplication::processEvents();
    ThreadComplete(thread);
}

void TfDownLoad::WorkBegin(qint64 total)
{
    // The shift is the smallest that brings total to INT_MAX or below. For example, 5,000,000,000
    // bytes needs a shift of 2, which gives a range of 1,250,000,000. Work shifts each count the
    // same way.
    m_progressShift = 0;
    while ((total >> m_progressShift) > INT_MAX)
        ++m_progressShift;
    DownProgress->setRange(0, int(total >> m_progressShift));   // 0: no total, a busy bar
    lblDurum->setText(startingText());
    mmBilgi->appendPlainText(QStringLiteral("totalbytes_ :") + QString::number(total));
}

void TfDownLoad::Work(qint64 count)
{
    // qMin keeps the value inside the range when the count passes the announced total. With a
    // total of 0 the value stays 0 and the bar stays busy.
    DownProgress->setValue(int(qMin<qint64>(count >> m_progressShift, DownProgress->maximum())));
    lblDurum->setText(receivingText(count));
    mmBilgi->appendPlainText(QStringLiteral("workcount :") + QString::number(count));
}

void TfDownLoad::DownloadSucceeded()
{
    lblDurum->setText(completedText());
    accept();
}

void TfDownLoad::DownloadFailed()
{
    // The window stays open so the person can read the error. The thread's own end still goes
    // through ThreadComplete.
    lblDurum->setText(failedText());
}

void TfDownLoad::ThreadComplete(TIndyInAThread* thread)
{
    // A thread that is no longer current is ignored, so its outcome never replaces a newer one and
    // it is let go only once.
    if (m_thread != thread)
        return;
    m_outcome = thread->outcome();
    m_thread = nullptr;
    thread->deleteLater();
}
