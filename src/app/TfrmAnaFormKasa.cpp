/*
 * Builds and runs the cash program's main window: a painted background and top band, a rounded
 * menu panel of link labels that each open a window owned by the Program object, and a hidden
 * advertisement panel under the menu. Construction runs FormCreate (folders, translators, address
 * history) and then builds the widgets. The first showEvent queues FormShow, which handles the
 * update marker, the connect step with its settings retry loop and the backup jobs, and then
 * starts a one-second single-shot timer. That timer runs the advertisement check once; the network
 * reply fills the panel and emits advertChecked, and closing the window ends the event loop.
 */
#include "app/TfrmAnaFormKasa.h"

#include "app/Backups.h"
#include "app/DosyaAc.h"
#include "app/Program.h"
#include "cash/TFrmKasaHareketEkle.h"
#include "movements/TFrmKasaHareket.h"
#include "cash/TFrmKasaSayim.h"
#include "cash/TFrmKasalar.h"
#include "cashbook/TFrmKasaDefteri.h"
#include "book/CashDatabase.h"
#include "data/Connection.h"
#include "data/DbError.h"
#include "data/PrivateFiles.h"
#include "maintenance/CompanionOffer.h"
#include "maintenance/TFrmHakkinda.h"
#include "movements/TFrmKasaGunlukHareketler.h"
#include "settings/AppSettings.h"
#include "settings/DatabaseKeyChange.h"
#include "settings/TFrmAyarlar.h"
#include "ui/Artwork.h"
#include "ui/DialogService.h"
#include "ui/ErrorGuard.h"
#include "ui/LinkLabel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QLabel>
#include <QLibraryInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QProgressDialog>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QThread>
#include <QProgressDialog>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The background picture, stretched over the whole window; redrawn only when the size changes.
class BackgroundWidget : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The picture is rendered once into a pixmap sized in device pixels, and repainted only
        // when that size changes; for example, an 800x600 widget at ratio 1.5 needs a 1200x900
        // pixmap, and later repaints just copy it.
        const qreal dpr = devicePixelRatioF();
        if (m_cache.size() != size() * dpr) {
            m_cache = QPixmap(size() * dpr);
            // With the ratio set, the pixmap draws at the widget's logical size, and the painter
            // below works in logical coordinates.
            m_cache.setDevicePixelRatio(dpr);
            QPainter cp(&m_cache);
            Artwork::paintBackground(cp, QRectF(QPointF(0, 0), QSizeF(size())));
        }
        QPainter p(this);
        p.drawPixmap(0, 0, m_cache);
    }

private:
    QPixmap m_cache;
};

// The dark, half-transparent band across the top with the product logo.
class TopBand : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(rect(), QColor(0, 0, 0, 150));
        // A two-pixel half-transparent line along the bottom edge, drawn over the dark fill.
        p.fillRect(QRect(0, height() - 2, width(), 2), QColor(0xFF, 0xD5, 0x6A, 150));
        // The logo box starts 28 pixels from the left and a sixth of the height from the top and
        // bottom, and is at most five heights wide; in the 104-pixel band this gives margin 17, a
        // box height of 70 and a width of min(width - 56, 520).
        const int margin = height() / 6;
        Artwork::paintLogo(p, QRectF(28, margin, qMin(width() - 56, height() * 5), height() - 2 * margin),
                           Artwork::LogoStyle::OnDark);
    }
};

// A white panel with rounded corners.
class RoundedPanel : public QWidget
{
public:
    explicit RoundedPanel(QWidget* parent = nullptr) : QWidget(parent)
    {
        // The effect is parented to the panel, and setGraphicsEffect makes the panel its owner.
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(28);
        shadow->setOffset(0, 6);
        shadow->setColor(QColor(0, 0, 0, 110));
        setGraphicsEffect(shadow);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xD6, 0xE2, 0xF0), 1));
        p.setBrush(Qt::white);
        // A half-pixel inset keeps the one-pixel antialiased border inside the widget, so the clip
        // at its edges does not halve it.
        p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    }
};

// Shows an advertisement page as plain HTML: no scripts, nothing fetched or read for it
// (pictures, style sheets), and a link opens in the person's own browser, never inside.
class AdvertView : public QTextBrowser
{
public:
    explicit AdvertView(QWidget* parent = nullptr) : QTextBrowser(parent)
    {
        // With both off, a click only reaches the anchorClicked handler below, and the view never
        // navigates by itself.
        setOpenLinks(false);
        setOpenExternalLinks(false);
        setFrameShape(QFrame::NoFrame);
        connect(this, &QTextBrowser::anchorClicked, this, [](const QUrl& url) {
            // Only web schemes are passed to the desktop; a click on any other scheme does
            // nothing.
            if (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"))
                QDesktopServices::openUrl(url);
        });
    }

    // Every resource request gets an empty value, so pictures, style sheets and other referenced
    // files are never loaded from disk or network.
    QVariant loadResource(int, const QUrl&) override { return {}; }
};

// Returns an unparented separator; the layout that receives it reparents it.
QFrame* line(Qt::Orientation orientation)
{
    auto* f = new QFrame;
    f->setFrameShape(orientation == Qt::Horizontal ? QFrame::HLine : QFrame::VLine);
    f->setStyleSheet(QStringLiteral("color: #D6E2F0;"));
    return f;
}

void setPixelSize(QWidget* w, int pixels)
{
    QFont f = w->font();
    f.setPixelSize(pixels);
    w->setFont(f);
}

// The most of the advertisement reply that is read: 2 MiB. A longer body is cut at that point
// before it is decoded.
constexpr qint64 kAdvertMaxBytes = 2 * 1024 * 1024;

} // namespace

TfrmAnaFormKasa::TfrmAnaFormKasa(Program& program, QWidget* parent)
    : QMainWindow(parent), IdIPWatch1(program.programFolder() + historyFileName()), m_program(program)
{
    setObjectName(QStringLiteral("frmAnaFormKasa"));
    // Translators are installed before any widget is built.
    FormCreate();
    buildInterface();
    setWindowTitle(caption());
    QApplication::setWindowIcon(QIcon(Artwork::emblem(64)));

    // The timer is started only by FormShow after a successful connect step, so the advertisement
    // check waits a second after the book is open.
    tmrBirKezCalis = new QTimer(this);
    tmrBirKezCalis->setObjectName(QStringLiteral("tmrBirKezCalis"));
    tmrBirKezCalis->setSingleShot(true);
    tmrBirKezCalis->setInterval(1000);
    connect(tmrBirKezCalis, &QTimer::timeout, this, &TfrmAnaFormKasa::tmrBirKezCalisTimer);
}

// The QPointer is null once the reply object is gone, so only a request still running is aborted.
TfrmAnaFormKasa::~TfrmAnaFormKasa()
{
    if (m_advertReply)
        m_advertReply->abort();
}

void TfrmAnaFormKasa::FormCreate()
{
    // Failures to make the folders pass silently; whatever needs them reports its own error.
    makePrivateFolder(m_program.dataFolder());
    makePrivateFolder(m_program.settingsFolder());

    const QString translation = m_program.programFolder() + translationFileName();
    // A missing or unreadable file leaves both translators uninstalled and translationLoaded()
    // false.
    if (QFileInfo::exists(translation) && cxLocalizer1.loadIni(translation)) {
        // The toolkit's own Turkish catalogue, when the system has it, fills in what the
        // program's file does not name; the program's file is asked first.
        if (m_qtTranslator.load(QLocale(QLocale::Turkish, QLocale::Turkey), QStringLiteral("qtbase"),
                                QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&m_qtTranslator);
        // Installing it second is what puts it first: the toolkit asks the most recently installed
        // translator before the others.
        QCoreApplication::installTranslator(&cxLocalizer1);
        m_translationLoaded = true;
    }

    // Runs whether or not a translation was found.
    IdIPWatch1.recordHistory();
}

void TfrmAnaFormKasa::buildInterface()
{
    auto* background = new BackgroundWidget;
    setCentralWidget(background);
    // The outer layout stacks the fixed top band over the body, which takes all of the remaining
    // height.
    auto* outer = new QVBoxLayout(background);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* band = new TopBand;
    // TopBand's logo layout is computed from this height.
    band->setFixedHeight(104);
    outer->addWidget(band);

    auto* body = new QHBoxLayout;
    body->setContentsMargins(36, 32, 36, 32);
    outer->addLayout(body, 1);
    auto* column = new QVBoxLayout;
    column->setSpacing(24);
    // The column sits on the left, and the stretch after it takes any extra width, so the panels
    // keep their natural width.
    body->addLayout(column);
    body->addStretch(1);

    PNLMenu = new RoundedPanel;
    PNLMenu->setObjectName(QStringLiteral("PNLMenu"));
    // The fixed policy keeps the menu at its size hint; the advertisement panel copies that width
    // below.
    PNLMenu->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    column->addWidget(PNLMenu);

    auto* grid = new QGridLayout(PNLMenu);
    grid->setContentsMargins(30, 26, 30, 24);
    grid->setHorizontalSpacing(22);
    grid->setVerticalSpacing(10);

    // Makes one menu entry: a LinkLabel with an object name, a 16-pixel font and its click
    // connected to the given member; it stays unparented until the grid takes it.
    auto entry = [this](const char* name, const QString& text, void (TfrmAnaFormKasa::*handler)()) {
        auto* label = new LinkLabel(text);
        label->setObjectName(QString::fromLatin1(name));
        setPixelSize(label, 16);
        connect(label, &LinkLabel::clicked, this, handler);
        return label;
    };

    MNUKasaListe = entry("MNUKasaListe", QStringLiteral("KASA LİSTESİ"), &TfrmAnaFormKasa::MNUKasaListeClick);
    // The main heading and the close entry override the 16-pixel size set by entry.
    setPixelSize(MNUKasaListe, 24);
    mnuKasaOdemeTahsilat = entry("mnuKasaOdemeTahsilat", QStringLiteral("Kasa Ödeme / Tahsilat"),
                                 &TfrmAnaFormKasa::mnuKasaOdemeTahsilatClick);
    mnuKasaDefteri = entry("mnuKasaDefteri", QStringLiteral("Kasa Defteri"), &TfrmAnaFormKasa::mnuKasaDefteriClick);
    mnuKasaHareketList = entry("mnuKasaHareketList", QStringLiteral("Kasa Hareket Listesi"),
                               &TfrmAnaFormKasa::mnuKasaHareketListClick);
    mnuGunlukKasaHareket = entry("mnuGunlukKasaHareket", QStringLiteral("Günlük Kasa Hareketleri"),
                                 &TfrmAnaFormKasa::mnuGunlukKasaHareketClick);
    mnuKasaSayim = entry("mnuKasaSayim", QStringLiteral("Kasa Sayımı"), &TfrmAnaFormKasa::mnuKasaSayimClick);
    cxLabel1 = entry("cxLabel1", QStringLiteral("Cari Borç Alacak Programı"), &TfrmAnaFormKasa::cxLabel1Click);
    mnuAyarlar = entry("mnuAyarlar", QStringLiteral("Ayarlar"), &TfrmAnaFormKasa::mnuAyarlarClick);
    mnuIletisim = entry("mnuIletisim", QStringLiteral("İletişim Bilgileri"), &TfrmAnaFormKasa::mnuIletisimClick);
    mnuKapat = entry("mnuKapat", QStringLiteral("PROGRAMI KAPAT"), &TfrmAnaFormKasa::mnuKapatClick);
    setPixelSize(mnuKapat, 17);

    LBLDiger = new QLabel(QStringLiteral("DİĞER"));
    LBLDiger->setObjectName(QStringLiteral("LBLDiger"));
    QFont heading = LBLDiger->font();
    heading.setBold(true);
    heading.setPixelSize(24);
    LBLDiger->setFont(heading);
    LBLDiger->setStyleSheet(QStringLiteral("color: #5B6B82;"));

    // Column 0 holds the headings spanning their groups, column 1 the vertical rules and column 2
    // the entries. Rows 0–4 are the cash group, row 5 a rule, rows 6–8 the other group, row 9 a
    // rule, and row 10 the close entry, right-aligned across all columns.
    grid->addWidget(MNUKasaListe, 0, 0, 5, 1, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(line(Qt::Vertical), 0, 1, 5, 1);
    grid->addWidget(mnuKasaOdemeTahsilat, 0, 2);
    grid->addWidget(mnuKasaDefteri, 1, 2);
    grid->addWidget(mnuKasaHareketList, 2, 2);
    grid->addWidget(mnuGunlukKasaHareket, 3, 2);
    grid->addWidget(mnuKasaSayim, 4, 2);
    grid->addWidget(line(Qt::Horizontal), 5, 0, 1, 3);
    grid->addWidget(LBLDiger, 6, 0, 3, 1, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(line(Qt::Vertical), 6, 1, 3, 1);
    grid->addWidget(cxLabel1, 6, 2);
    grid->addWidget(mnuAyarlar, 7, 2);
    grid->addWidget(mnuIletisim, 8, 2);
    grid->addWidget(line(Qt::Horizontal), 9, 0, 1, 3);
    grid->addWidget(mnuKapat, 10, 0, 1, 3, Qt::AlignRight);
    // Only the entry column takes extra width.
    grid->setColumnStretch(2, 1);

    PNLReklam = new RoundedPanel;
    PNLReklam->setObjectName(QStringLiteral("PNLReklam"));
    PNLReklam->setMinimumHeight(200);
    PNLReklam->setMaximumHeight(340);
    auto* advertLayout = new QVBoxLayout(PNLReklam);
    advertLayout->setContentsMargins(14, 14, 14, 14);
    WBBrwGoster = new AdvertView;
    WBBrwGoster->setObjectName(QStringLiteral("WBBrwGoster"));
    advertLayout->addWidget(WBBrwGoster);
    // Hidden until finishAdvert(true) shows it after a page arrives.
    PNLReklam->hide();
    column->addWidget(PNLReklam, 1);
    column->addStretch(1);
    // The advertisement panel is as wide as the menu above it.
    PNLReklam->setFixedWidth(PNLMenu->sizeHint().width());
}

void TfrmAnaFormKasa::showEvent(QShowEvent* event)
{
    // A show event comes again after every minimise and restore, so the flag lets only the first
    // one queue the show step.
    QMainWindow::showEvent(event);
    // The show step runs once the message loop runs, after every window exists.
    if (!m_showStepQueued) {
        m_showStepQueued = true;
        // Queued, so FormShow runs from the event loop after this show has finished, not inside
        // it.
        QMetaObject::invokeMethod(this, &TfrmAnaFormKasa::FormShow, Qt::QueuedConnection);
    }
}

void TfrmAnaFormKasa::FormShow()
{
    // A second queued call returns at once, so the marker, the connect step and the backups run
    // once per window.
    if (m_showStepDone)
        return;
    m_showStepDone = true;
    m_showStepQueued = true;

    setWindowTitle(caption());

    const QString marker = m_program.programFolder() + updateMarkerName();
    // When the marker file exists, the repair runs first; the marker is removed only if the
    // program is not ending after the repair.
    if (QFileInfo::exists(marker)) {
        m_program.runRepair();
        if (m_program.isEnding())
            return;   // the repair could not run; the marker stays for the next start
        QFile::remove(marker);
    }

    // A failed connect step stops here: no backup jobs start and the timer never runs, so the
    // advertisement is not checked.
    if (!connectAtStart() || m_program.isEnding())
        return;
    Backups::atStart(m_program, this);
    Backups::keepBackingUp(m_program, this);
    Backups::checkInBackground(m_program, this);
    tmrBirKezCalis->start();
}

bool TfrmAnaFormKasa::connectAtStart()
{
    // Each pass runs the connect step under guarded, whose return value tells whether it finished
    // without throwing. The catch notes the DbError kind and rethrows, so guarded still sees the
    // failure.
    for (;;) {
        // Any failure that is not a DbError keeps General, which ends the loop as something the
        // settings cannot mend.
        DbError::Kind kind = DbError::Kind::General;
        const bool connected = guarded(this, [this, &kind] {
            try {
                BTNBaglaKasaClick();
            } catch (const DbError& error) {
                kind = error.kind();
                throw;
            }
        });
        if (connected)
            return true;
        // Only these three kinds offer the settings window; for example, LoginFailed leads to the
        // question, while General returns false at once.
        const bool settingsCanMend = kind == DbError::Kind::ServerUnreachable || kind == DbError::Kind::LoginFailed
                                     || kind == DbError::Kind::NoDatabase;
        if (!settingsCanMend || m_program.isEnding())
            return false;
        if (!dialogs().question(this, QStringLiteral("Veri tabanı sunucusunun ayarları açılsın mı?"), caption()))
            return false;
        TFrmAyarlar* settings = m_program.ayarlar();
        if (!settings)
            return false;
        settings->showDatabasePage();
        // Only an accepted settings window starts another pass; a declined question, a missing
        // window or a cancel ends the loop with false.
        if (settings->showModal() != QDialog::Accepted)
            return false;
    }
}

void TfrmAnaFormKasa::BTNBaglaKasaClick()
{
    // The repair makes a missing cash database; the step goes on without checking again.
    // An older file gets the listing indexes once: seconds on a large book, with a window that
    // says so instead of a frozen one.
    std::unique_ptr<QProgressDialog> indexing;
    // The progress callback given to both connect paths. The first call, for example (0, 500),
    // creates a dialog with range 0..500 and installs a connection handler that processes
    // non-input events so the dialog repaints; the call with done == total removes the handler and
    // destroys the dialog.
    const auto indexBuilding = [this, &indexing](int done, int total) {
        if (!indexing) {
            // The null cancel text leaves the dialog without a cancel button, and a minimum
            // duration of 0 shows it at once.
            indexing = std::make_unique<QProgressDialog>(QStringLiteral("Veri dosyası düzenleniyor…"), QString(), 0, total, this);
            indexing->setWindowTitle(caption());
            indexing->setWindowModality(Qt::ApplicationModal);
            indexing->setMinimumDuration(0);
            m_program.connection().setProgressHandler([] { QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents); });
        }
        indexing->setValue(done);
        if (done == total) {
            m_program.connection().setProgressHandler({});
            indexing.reset();
        }
    };
    // A lambda, so that the same steps can run again after a restore.
    const auto connect = [this, &indexBuilding] {
        // A shared book: connected on the server, whose missing tables the repair makes there;
        // no file repair and no file backups.
        if (m_program.appSettings().useServer()) {
            const ServerAddress address = m_program.appSettings().serverAddress();
            CashDatabase::connectServer(m_program.connection(), m_program.boxListQuery(), address,
                                        [this, address] { return m_program.runRepairOnServer(address); }, indexBuilding);
            return;
        }
        // A password change cut short is finished or undone first, so the key below opens the book.
        const QString recovered = DatabaseKeyChange::recover(
            DatabaseKeyChange::programBook(m_program.dataFolder(), m_program.settingsFolder(), m_program.appSettings()));
        if (!recovered.isEmpty())
            dialogs().message(this, recovered, caption());
        // The file repair callback reports false when the repair has put the program into its
        // ending state.
        CashDatabase::connect(m_program.connection(), m_program.boxListQuery(), m_program.dataFolder(),
                              m_program.appSettings().databasePassword(), [this] {
                                  m_program.runRepair();
                                  return !m_program.isEnding();
                              }, indexBuilding);
    };
    try {
        connect();
    } catch (const DbError& error) {
        // A book that cannot be read is replaced by its newest sound backup when the person
        // agrees; otherwise the engine's words are shown as for any failure.
        if (!Backups::offerRestoreOfDamaged(m_program, this, error))
            throw;
        // The second attempt is not caught here; its failure goes to the caller, where
        // connectAtStart's guarded shows it.
        connect();
    }
}

void TfrmAnaFormKasa::tmrBirKezCalisTimer()
{
    tmrBirKezCalis->stop();
    // The flag keeps the check to one run per window, even if the timer is started again.
    if (m_advertChecked)
        return;
    m_advertChecked = true;
    btnWebReklamClick();
}

void TfrmAnaFormKasa::btnWebReklamClick()
{
    if (m_advertReply)
        return;   // a check is under way
    // Each early exit still calls finishAdvert, so advertChecked is emitted and the panel stays
    // hidden.
    if (!IdIPWatch1.isOnline()) {
        finishAdvert(false);
        return;
    }
    // fromUserInput adds an http scheme to a bare host name; an empty setting gives an empty URL
    // and takes the exit below.
    const QUrl url = QUrl::fromUserInput(m_program.appSettings().advertUrl().trimmed());
    if (!url.isValid() || url.isEmpty()) {
        finishAdvert(false);
        return;
    }
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(url);
    request.setTransferTimeout(15000);
    // The request gives up after 15 seconds without data, and it follows a redirect only when that
    // does not go from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = m_network->get(request);
    // The stored reply marks a check in progress for this method and the destructor; the QPointer
    // clears itself when the reply is deleted.
    m_advertReply = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { advertArrived(reply); });
}

void TfrmAnaFormKasa::advertArrived(QNetworkReply* reply)
{
    // deleteLater keeps the reply usable until this method returns. The pointer is cleared before
    // anything else, so a later call may start a new check.
    reply->deleteLater();
    m_advertReply = nullptr;
    if (reply->error() != QNetworkReply::NoError) {
        finishAdvert(false);
        return;
    }
    const QByteArray body = reply->read(kAdvertMaxBytes);
    // The decoder is chosen from a byte-order mark or the page's declared charset; when none is
    // usable, UTF-8 is used.
    QStringDecoder decoder = QStringDecoder::decoderForHtml(body);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    const QString html = decoder.decode(body);
    // A body of only whitespace counts as no advertisement.
    if (html.trimmed().isEmpty()) {
        finishAdvert(false);
        return;
    }
    // AdvertView's loadResource returns nothing, so the page shows without its pictures or style
    // sheets.
    WBBrwGoster->setHtml(html);
    finishAdvert(true);
}

void TfrmAnaFormKasa::finishAdvert(bool shown)
{
    // The panel's visibility and the signal always agree, because every path of the check ends
    // here.
    PNLReklam->setVisible(shown);
    emit advertChecked(shown);
}

void TfrmAnaFormKasa::MNUKasaListeClick()
{
    // Each menu accessor of Program may return null, and then nothing opens; the same holds for
    // the handlers below.
    if (auto* boxes = m_program.kasalar())
        boxes->showModal();
}

void TfrmAnaFormKasa::mnuKasaOdemeTahsilatClick()
{
    // The entry window prepares a new movement (its BTNYeniEkle), then shows itself.
    if (auto* entry = m_program.kasaHareketEkle())
        entry->showNewMovement();
}

void TfrmAnaFormKasa::mnuKasaDefteriClick()
{
    if (auto* book = m_program.kasaDefteri())
        book->showModal();
}

void TfrmAnaFormKasa::mnuKasaHareketListClick()
{
    if (auto* movements = m_program.kasaHareket())
        movements->showModal();
}

void TfrmAnaFormKasa::mnuGunlukKasaHareketClick()
{
    if (auto* daily = m_program.kasaGunlukHareketler())
        daily->showModal();
}

void TfrmAnaFormKasa::mnuKasaSayimClick()
{
    if (auto* count = m_program.kasaSayim())
        count->showModal();
}

void TfrmAnaFormKasa::cxLabel1Click()
{
    // guarded shows any exception from the companion offer, so a failure there does not leave this
    // click handler.
    guarded(this, [this] {
        if (auto* download = m_program.download())
            CompanionOffer(this, *download, m_program.appSettings(), m_program.programFolder(), DosyaAc).run();
    });
}

void TfrmAnaFormKasa::mnuAyarlarClick()
{
    if (auto* settings = m_program.ayarlar())
        settings->showModal();
}

void TfrmAnaFormKasa::mnuIletisimClick()
{
    guarded(this, [this] {
        if (auto* about = m_program.hakkinda())
            dialogs().showModal(about);
    });
}

void TfrmAnaFormKasa::mnuKapatClick()
{
    close();
}

void TfrmAnaFormKasa::closeEvent(QCloseEvent* event)
{
    // The base class accepts the event. The program exits only when an event loop is running; exit
    // code 0 makes app.exec return 0 in main, which then runs the closing backups.
    QMainWindow::closeEvent(event);
    // Closing the main window ends the program, whatever other window is still around.
    if (event->isAccepted() && QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}
