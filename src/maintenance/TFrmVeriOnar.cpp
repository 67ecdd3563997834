/*
 * Hosts the database maintenance run. When first shown, it opens the definition file in the
 * program folder with the repair password, loads the database definitions and starts a one-second
 * single-shot timer that launches the RepairScan. The scan's callbacks feed the log, the status
 * labels and the two progress bars. A successful scan accepts the dialog; a failure caught by
 * guarded() shows the close button instead, because reject and close are refused until then.
 * Clicking a small label reveals a code field. The right maintenance code shows three editable
 * grids over the metadata queries, with Insert and Delete keys, and each lower grid follows the
 * current row of the one above.
 */
#include "maintenance/TFrmVeriOnar.h"

#include "data/DbError.h"
#include "data/PrivateFiles.h"
#include "maintenance/BackupPanel.h"
#include "ui/DialogService.h"
#include "ui/QueryModel.h"
#include "ui/ErrorGuard.h"
#include "ui/TitleBar.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace {

QString definitionFileName()
{
    return QStringLiteral("frmayar.data");
}

// The password column of the definition grid: shown masked, typed without echo.
class SecretDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QString displayText(const QVariant& value, const QLocale&) const override
    {
        // Null and empty values show as empty and anything else as four stars, so the password's
        // length is not shown either.
        return value.isNull() || value.toString().isEmpty() ? QString() : QStringLiteral("****");
    }
    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* edit = new QLineEdit(parent);
        edit->setEchoMode(QLineEdit::Password);
        return edit;
    }
    void setEditorData(QWidget* editor, const QModelIndex&) const override
    {
        static_cast<QLineEdit*>(editor)->clear();   // a new password is typed, the old one is never shown
    }
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override
    {
        const QString text = static_cast<QLineEdit*>(editor)->text();
        // An empty editor leaves the stored password as it was, so entering and leaving the cell
        // does not erase it.
        if (!text.isEmpty())
            model->setData(index, text);
    }
};

} // namespace

TFrmVeriOnar::TFrmVeriOnar(const QString& programFolder, const QString& repairPassword,
                           const QString& maintenanceCode, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , metadata(&ConnVeriTabani)
    , m_programFolder(programFolder)
    , m_dataFolder(programFolder + QStringLiteral("Veri/"))
    , m_repairPassword(repairPassword)
    , m_maintenanceCode(maintenanceCode)
{
    setObjectName(QStringLiteral("FrmVeriOnar"));
    setWindowTitle(QStringLiteral("BALSERNO BAKIM- GÜNCELLEME"));
    // The scan is created before the controls are built. Its callbacks are attached afterwards
    // because they use the widgets that buildControls creates.
    m_scan = std::make_unique<RepairScan>(metadata, m_dataFolder);
    buildControls();

    m_scan->onLine = [this](const QString& line) { appendLine(line); };
    // The maximum is kept at 1 or more, so a scan that reports zero fields still gives the bar a
    // valid range.
    m_scan->onFieldCount = [this](int count) { Sayac->setMaximum(qMax(1, count)); };
    m_scan->onFieldStarted = [this](const QString& status) { LBLDurumGenel->setText(status); };
    m_scan->onStatement = [this](const QString& statement) { Label3->setText(statement); };
    m_scan->onConnectionString = [this](const QString& text) {
        TXTConnSTR->setText(text);
        TXTConnSTR->setCursorPosition(0);
    };
    m_scan->onFieldDone = [this] {
        // Both bars step by one per field and stop at their maximum. The overall bar's range is 0
        // to 100, so after 100 fields it stays full.
        Sayac->setValue(qMin(Sayac->maximum(), Sayac->value() + 1));
        SayacGenel->setValue(qMin(SayacGenel->maximum(), SayacGenel->value() + 1));
        // Let the progress paint; the person's input waits until the scan is over.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };

    // A new table row takes the current database row's VeriTabaniID. A new field row copies
    // TabloID, TabloAdi and VeriTabaniID from the current table row. Rows added in a lower grid
    // therefore belong to the row selected above it.
    connect(&metadata.AdoTablo, &Query::newRecord, this, [this] {
        metadata.AdoTablo.setValue(QStringLiteral("VeriTabaniID"), metadata.AdoVeriTabani.value(QStringLiteral("VeriTabaniID")));
    });
    connect(&metadata.AdoAlanlar, &Query::newRecord, this, [this] {
        for (const char* f : {"TabloID", "TabloAdi", "VeriTabaniID"})
            metadata.AdoAlanlar.setValue(QString::fromLatin1(f), metadata.AdoTablo.value(QString::fromLatin1(f)));
    });
}

TFrmVeriOnar::~TFrmVeriOnar() = default;

void TFrmVeriOnar::buildControls()
{
    LblBaslik = new QLabel(QStringLiteral("VERİ TABANI BAKIM/GÜNCELLEME"), this);
    LblBaslik->setObjectName(QStringLiteral("LblBaslik"));
    QFont titleFont = LblBaslik->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    LblBaslik->setFont(titleFont);

    TXTBilgi = new QPlainTextEdit(this);
    TXTBilgi->setObjectName(QStringLiteral("TXTBilgi"));
    TXTBilgi->setReadOnly(true);
    TXTBilgi->setPlainText(QStringLiteral("Durum"));
    QPalette grey = TXTBilgi->palette();
    // The read-only log gets a base colour 8% darker than the window colour.
    grey.setColor(QPalette::Base, grey.color(QPalette::Window).darker(108));
    TXTBilgi->setPalette(grey);
    TXTBilgi->setMinimumSize(460, 240);

    LBLDurumAlan = new QLabel(QStringLiteral("Dönem Kontrol Durumu"), this);
    LBLDurumAlan->setObjectName(QStringLiteral("LBLDurumAlan"));
    SayacGenel = new QProgressBar(this);
    SayacGenel->setObjectName(QStringLiteral("SayacGenel"));
    SayacGenel->setRange(0, 100);
    SayacGenel->setValue(0);
    LBLDurumGenel = new QLabel(QStringLiteral("Genel Durum"), this);
    LBLDurumGenel->setObjectName(QStringLiteral("LBLDurumGenel"));
    Sayac = new QProgressBar(this);
    Sayac->setObjectName(QStringLiteral("Sayac"));
    Sayac->setRange(0, 1);
    Sayac->setValue(0);

    CBVarolanAlanIncele = new QCheckBox(QStringLiteral("Varolan Alanları Güncelle"), this);
    CBVarolanAlanIncele->setObjectName(QStringLiteral("CBVarolanAlanIncele"));
    CBVarolanAlanIncele->setChecked(true);

    btnONAR = new QPushButton(QStringLiteral("Veri Tabanını Kontrol Et"), this);
    btnONAR->setObjectName(QStringLiteral("btnONAR"));
    btnONAR->setAutoDefault(false);
    btnKapat = new QPushButton(QStringLiteral("Kapat"), this);
    btnKapat->setObjectName(QStringLiteral("btnKapat"));
    btnKapat->setAutoDefault(false);
    btnKapat->setVisible(false);   // offered only after a failed scan
    YedekPaneli = new BackupPanel(this);
    connect(btnONAR, &QPushButton::clicked, this, &TFrmVeriOnar::btnONARClick);
    connect(btnKapat, &QPushButton::clicked, this, &TFrmVeriOnar::btnKapatClick);

    Label3 = new QLabel(this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    Label3->setTextInteractionFlags(Qt::TextSelectableByMouse);
    TXTConnSTR = new QLineEdit(this);
    TXTConnSTR->setObjectName(QStringLiteral("TXTConnSTR"));
    TXTConnSTR->setReadOnly(true);

    Label2 = new QLabel(this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setFixedSize(24, 24);
    // Label2 has no text; a press on it reaches Label2Click through eventFilter.
    Label2->installEventFilter(this);

    GizliPanel = new QWidget(this);
    GizliPanel->setObjectName(QStringLiteral("GizliPanel"));
    EdtSifre = new QLineEdit(GizliPanel);
    EdtSifre->setObjectName(QStringLiteral("EdtSifre"));
    EdtSifre->setEchoMode(QLineEdit::Password);
    Button3 = new QPushButton(QStringLiteral("Giriş Yap"), GizliPanel);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setAutoDefault(false);
    connect(Button3, &QPushButton::clicked, this, &TFrmVeriOnar::Button3Click);
    // Pressing Return in the code field does the same as the button.
    connect(EdtSifre, &QLineEdit::returnPressed, this, &TFrmVeriOnar::Button3Click);
    auto* panelLayout = new QHBoxLayout(GizliPanel);
    panelLayout->setContentsMargins(0, 0, 0, 0);
    panelLayout->addWidget(EdtSifre);
    panelLayout->addWidget(Button3);
    GizliPanel->setVisible(false);

    // The definition grids, out of view until maintenance access is given.
    PnlTanimlar = new QWidget(this);
    PnlTanimlar->setObjectName(QStringLiteral("PnlTanimlar"));
    auto makeGrid = [this](const QString& name, QueryModel* model) {
        auto* grid = new QTableView(PnlTanimlar);
        grid->setObjectName(name);
        grid->setModel(model);
        grid->setSelectionBehavior(QAbstractItemView::SelectRows);
        grid->setSelectionMode(QAbstractItemView::SingleSelection);
        // Each grid is filtered by the dialog so that its Insert and Delete keys reach
        // eventFilter. Rows are the font height plus 6 pixels.
        grid->verticalHeader()->setDefaultSectionSize(grid->fontMetrics().height() + 6);
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        grid->installEventFilter(this);
        return grid;
    };
    // Each edited cell of the definition is saved at once.
    auto definitionModel = [this](Query* query, const QList<QueryModel::Column>& columns) {
        auto* model = new QueryModel(query, this);
        model->setColumns(columns);
        model->setEditable(true);
        model->setPostEachEdit(true);
        return model;
    };
    m_model1 = definitionModel(&metadata.AdoVeriTabani,
                               {{QStringLiteral("VeriTabaniID")}, {QStringLiteral("DosyaAdi")}, {QStringLiteral("Sifre")},
                                {QStringLiteral("BaglantiSTR")}, {QStringLiteral("Aciklama")}});
    m_model2 = definitionModel(&metadata.AdoTablo,
                               {{QStringLiteral("TabloAdi")}, {QStringLiteral("TabloID")},
                                {QStringLiteral("VeriTabaniID"), QStringLiteral("VTB ID")}});
    m_model3 = definitionModel(&metadata.AdoAlanlar,
                               {{QStringLiteral("AlanAdi")}, {QStringLiteral("Turu")},
                                {QStringLiteral("VarSayilanDeger"), QStringLiteral("Varsayılan")}});
    // A new row is saved once the cells the scan needs are filled: an empty row would stop
    // every later scan.
    auto filled = [](QStringList names) {
        // The predicate is true only when every named column has text left after trimming. For
        // example, a field row with AlanAdi filled but Turu blank is not ready.
        return [names](const Query& q) {
            for (const QString& n : names)
                if (q.asString(n).trimmed().isEmpty())
                    return false;
            return true;
        };
    };
    m_model1->setNewRowReady(filled({QStringLiteral("DosyaAdi")}));
    m_model2->setNewRowReady(filled({QStringLiteral("TabloAdi")}));
    m_model3->setNewRowReady(filled({QStringLiteral("AlanAdi"), QStringLiteral("Turu")}));
    DBGrid1 = makeGrid(QStringLiteral("DBGrid1"), m_model1);
    DBGrid2 = makeGrid(QStringLiteral("DBGrid2"), m_model2);
    DBGrid3 = makeGrid(QStringLiteral("DBGrid3"), m_model3);
    // Column 2 of the first grid is Sifre in m_model1's column list, so only the password is
    // masked.
    DBGrid1->setItemDelegateForColumn(2, new SecretDelegate(DBGrid1));
    // A row change moves the query to that row and then reloads the dependent grids. It is ignored
    // while a scan runs, and when the query already stands on that row, as it does right after
    // newRowInGrid appends.
    auto follow = [this](QTableView* grid, Query& query, const std::function<void()>& then) {
        connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, &query, then](const QModelIndex& current) {
                    if (!current.isValid() || m_scanning || current.row() == query.recNo())
                        return;
                    guarded(this, [&] {
                        // A new row left unfinished is dropped, never saved half-filled.
                        if (query.state() == Query::State::Insert)
                            query.cancel();
                        query.moveTo(current.row());
                        then();
                    });
                });
    };
    // Moving in the database grid reopens the tables and rebuilds the connection string shown;
    // moving in the table grid reopens the fields.
    follow(DBGrid1, metadata.AdoVeriTabani, [this] {
        BTNAcTabloClick();
        BtnConnSTROlusturClick();
    });
    follow(DBGrid2, metadata.AdoTablo, [this] { BTNAcAlanClick(); });
    auto* gridsLayout = new QVBoxLayout(PnlTanimlar);
    gridsLayout->setContentsMargins(0, 0, 0, 0);
    auto* hint = new QLabel(QStringLiteral("Yeni satır için Insert, seçili satırı silmek için Delete tuşuna basın."), PnlTanimlar);
    gridsLayout->addWidget(hint);
    gridsLayout->addWidget(DBGrid1, 1);
    gridsLayout->addWidget(DBGrid2, 1);
    gridsLayout->addWidget(DBGrid3, 2);
    PnlTanimlar->setVisible(false);

    tmrTaramaBaslat = new QTimer(this);
    tmrTaramaBaslat->setObjectName(QStringLiteral("tmrTaramaBaslat"));
    // The timer is started by windowShown, so the scan, which runs to its end inside btnONARClick,
    // begins a second after the window has appeared.
    tmrTaramaBaslat->setInterval(1000);
    tmrTaramaBaslat->setSingleShot(true);
    connect(tmrTaramaBaslat, &QTimer::timeout, this, [this] {
        tmrTaramaBaslat->stop();
        btnONARClick();
    });

    auto* left = new QVBoxLayout;
    left->addWidget(LblBaslik);
    left->addWidget(TXTBilgi, 1);
    left->addWidget(LBLDurumAlan);
    left->addWidget(SayacGenel);
    left->addWidget(LBLDurumGenel);
    left->addWidget(Sayac);
    left->addWidget(CBVarolanAlanIncele);
    left->addWidget(Label3);
    left->addWidget(TXTConnSTR);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label2);
    buttons->addWidget(GizliPanel);
    buttons->addStretch(1);
    buttons->addWidget(YedekPaneli);
    buttons->addWidget(btnONAR);
    buttons->addWidget(btnKapat);
    left->addLayout(buttons);

    auto* root = new QHBoxLayout(this);
    root->addLayout(left, 0);
    root->addWidget(PnlTanimlar, 1);
    // The size is fixed at the layout's hint while the definition panel is hidden. Button3Click
    // lifts this limit.
    setFixedSize(sizeHint());
}

int TFrmVeriOnar::runModal()
{
    return dialogs().showModal(this);
}

void TFrmVeriOnar::setDatabasePassword(const QString& fileName, const QString& password)
{
    m_scan->setPassword(fileName, password);
}

void TFrmVeriOnar::setDatabaseServer(const QString& fileName, const ServerAddress& address)
{
    m_scan->setServer(fileName, address);
}

QString TFrmVeriOnar::reportPath() const
{
    // The report is written into the data folder, not the program folder.
    return m_dataFolder + RepairScan::reportFileName();
}

RepairCounters TFrmVeriOnar::counters() const
{
    return m_scan->counters();
}

void TFrmVeriOnar::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    removeTitleBarButtons(this);   // the scan closes the window, or "Kapat" after a failure
    // Only non-spontaneous show events, those caused by the program's own show call, start the
    // checks. A show event coming from the window system does not start them again.
    if (!event->spontaneous())
        windowShown();
}

void TFrmVeriOnar::windowShown()
{
    setCloseOffered(false);
    // Without the definition file, the dialog reports it, marks the program as ending, and runs
    // the end handler, or exits with code 1 when there is none. It then rejects itself through a
    // queued call, which runs after this show handling returns.
    if (!QFileInfo::exists(m_programFolder + definitionFileName())) {
        dialogs().message(this, QStringLiteral(".DÜZELTME DOSYASI YOK"));
        m_programEnds = true;
        if (m_endProgram)
            m_endProgram();
        else
            QCoreApplication::exit(1);
        QMetaObject::invokeMethod(this, [this] { QDialog::done(QDialog::Rejected); }, Qt::QueuedConnection);
        return;
    }
    // The connection is closed first, so every showing reopens the file with the repair password.
    // A thrown error makes guarded() return false.
    const bool opened = guarded(this, [this] {
        ConnVeriTabani.close();
        ConnVeriTabani.open(m_programFolder + definitionFileName(), m_repairPassword);
    });
    GizliPanel->setVisible(false);
    // The counters are reset before either early return, so counters() reflects only this showing.
    m_scan->resetCounters();
    if (!opened) {
        setCloseOffered(true);
        return;
    }
    // If loading the database definitions fails, the close button is offered and no scan is
    // scheduled.
    if (!guarded(this, [this] { BTNVeriTabaniClick(); })) {
        setCloseOffered(true);
        return;
    }
    tmrTaramaBaslat->start();
}

void TFrmVeriOnar::BTNVeriTabaniClick()
{
    metadata.openDatabases();
}

void TFrmVeriOnar::BTNAcTabloClick()
{
    metadata.openTables();
}

void TFrmVeriOnar::BTNAcAlanClick()
{
    metadata.openFields();
}

void TFrmVeriOnar::BtnConnSTROlusturClick()
{
    const Query& q = metadata.AdoVeriTabani;
    // With no open or non-empty database row there is nothing to build, and the field keeps its
    // text.
    if (!q.isOpen() || q.isEmpty())
        return;
    TXTConnSTR->setText(RepairScan::connectionString(m_dataFolder, q.asString(QStringLiteral("DosyaAdi")),
                                                     q.asString(QStringLiteral("Sifre"))));
    TXTConnSTR->setCursorPosition(0);
}

void TFrmVeriOnar::btnONARClick()
{
    // m_scanning blocks a second scan while the scan's processEvents still lets non-input events,
    // such as timers, run.
    if (m_scanning)
        return;
    tmrTaramaBaslat->stop();
    m_scanning = true;
    btnONAR->setEnabled(false);
    btnKapat->setEnabled(false);
    // Both buttons stay disabled for the whole run. On success the dialog is accepted; on any
    // error caught by guarded() the close button is offered.
    const bool ok = guarded(this, [this] { runScan(); });
    m_scanning = false;
    btnONAR->setEnabled(true);
    btnKapat->setEnabled(true);
    if (ok)
        QDialog::done(QDialog::Accepted);
    else
        setCloseOffered(true);
}

void TFrmVeriOnar::runScan()
{
    // The definition file is reopened here with the same name and password as in windowShown, in
    // case it was closed.
    if (!ConnVeriTabani.isOpen())
        ConnVeriTabani.open(m_programFolder + definitionFileName(), m_repairPassword);
    m_scan->setUpdateExisting(CBVarolanAlanIncele->isChecked());
    Sayac->setValue(0);
    SayacGenel->setValue(0);
    // The returned summary is separated by carriage returns. They become newlines for the message
    // box, and resultLines() splits the summary for the log.
    const QString summary = m_scan->run();

    SayacGenel->setValue(0);
    LBLDurumGenel->setText(RepairScan::finishedStatus());
    LBLDurumAlan->setText(RepairScan::finishedStatus());
    dialogs().message(this, QString(summary).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    for (const QString& line : RepairScan::resultLines(summary))
        appendLine(line);
    // The data folder is made before the report is saved. The report is the whole log, one entry
    // per line, including the result lines just appended.
    makePrivateFolder(m_dataFolder);
    RepairScan::saveReport(reportPath(), TXTBilgi->toPlainText().split(QLatin1Char('\n')));
}

void TFrmVeriOnar::btnKapatClick()
{
    QDialog::done(QDialog::Rejected);
}

void TFrmVeriOnar::Label2Click()
{
    GizliPanel->setVisible(true);
    EdtSifre->setFocus();
}

void TFrmVeriOnar::Button3Click()
{
    // Any other text does nothing; the right code is not left in the field.
    if (m_maintenanceCode.isEmpty() || EdtSifre->text() != m_maintenanceCode)
        return;
    EdtSifre->clear();
    // setFixedSize had set both the minimum and the maximum size, so both are cleared before the
    // window is maximized to show the grids.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    PnlTanimlar->setVisible(true);
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TFrmVeriOnar::appendLine(const QString& line)
{
    TXTBilgi->appendPlainText(line);
}

void TFrmVeriOnar::setCloseOffered(bool offered)
{
    // This one flag drives the close button, reject() and closeEvent() together.
    m_closeOffered = offered;
    btnKapat->setVisible(offered);
}

void TFrmVeriOnar::newRowInGrid(QTableView* grid)
{
    auto* model = static_cast<QueryModel*>(grid->model());
    guarded(this, [&] {
        Query& q = *model->query();
        // The grid's current index is moved to the new row so that follow() sees it as already
        // current, and followGrid reopens the grids below for that row.
        q.append();   // saved when its name (and a field's type) is typed
        grid->setCurrentIndex(model->index(q.recNo(), 0));
        followGrid(grid);
    });
}

void TFrmVeriOnar::removeRowInGrid(QTableView* grid)
{
    auto* model = static_cast<QueryModel*>(grid->model());
    Query& q = *model->query();
    // Nothing is done when the query is closed, or empty with no row being edited. A row still
    // being inserted is removed without asking; a saved row needs a yes answer first.
    if (!q.isOpen() || (q.isEmpty() && !q.isEditing()))
        return;
    if (q.state() != Query::State::Insert
        && !dialogs().question(this, QStringLiteral("Seçili tanım satırı silinsin mi?"), QStringLiteral("DİKKAT"),
                               DialogService::Icon::Question))
        return;
    guarded(this, [&] {
        q.remove();
        followGrid(grid);
    });
}

void TFrmVeriOnar::followGrid(QTableView* grid)
{
    // The grids below follow the current row, as after any other key in these grids.
    if (grid == DBGrid1) {
        BTNAcTabloClick();
        BtnConnSTROlusturClick();
    } else if (grid == DBGrid2) {
        BTNAcAlanClick();
    }
}

bool TFrmVeriOnar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Label2 && event->type() == QEvent::MouseButtonPress) {
        Label2Click();
        // The press is consumed, so the label does nothing else with it.
        return true;
    }
    auto* grid = qobject_cast<QTableView*>(watched);
    // Keys typed into a cell's editor go to the editor, not here.
    if ((grid == DBGrid1 || grid == DBGrid2 || grid == DBGrid3) && event->type() == QEvent::KeyPress && !m_scanning) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Insert and Delete are consumed only in the three grids and only when no scan is running;
        // other keys pass on.
        if (key == Qt::Key_Insert) {
            newRowInGrid(grid);
            return true;
        }
        if (key == Qt::Key_Delete) {
            removeRowInGrid(grid);
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmVeriOnar::reject()
{
    // No way out but the scan, except after a failure, when the close button is offered.
    if (m_closeOffered && !m_scanning)
        QDialog::reject();
}

void TFrmVeriOnar::closeEvent(QCloseEvent* event)
{
    // Closing from the window frame follows the same rule as reject(); otherwise the close is
    // ignored.
    if (m_closeOffered && !m_scanning)
        QDialog::closeEvent(event);
    else
        event->ignore();
}
