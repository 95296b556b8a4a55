/*
 * Fetches a reader's offline records into the database, and backs up, purges or empties the
 * AccessDatas table, all from one page of buttons. Downloading, counting, backing up and deleting
 * each take a LinkJob on the shared link first and stop with a message when it is not granted. The
 * download and the count then go through beginOnLink, and RecordDownload reports back through
 * callbacks that feed the result line, the status text and the progress display. Backup and delete
 * run instead through workAside, on a database connection of their own. The window supplies its
 * status label, progress, grid refresh, translation and connect step as optional hooks, so each is
 * tested before use.
 */
#include "admin/records/RecordsPage.h"

#include "platform/clock/Clock.h"
#include "platform/db/Connection.h"
#include "platform/db/LargeDelete.h"
#include "platform/db/OnlineBackup.h"
#include "platform/db/PreparedQuery.h"
#include "platform/text/DisplayDate.h"
#include "platform/text/PathInText.h"
#include "platform/ui/FlowLayout.h"
#include "platform/ui/Prompt.h"
#include "platform/ui/Twips.h"
#include "platform/ui/WorkProgress.h"
#include "reader/link/JobLoop.h"
#include "reader/link/LinkJob.h"
#include "reader/link/LinkSettings.h"
#include "reader/link/OfflineLogTable.h"
#include "reader/link/ReaderCommands.h"
#include "reader/link/ReaderLink.h"
#include "reader/link/RecordDownload.h"
#include "reader/link/UnreadRecordFile.h"
#include "suite/AccessRecordStore.h"
#include "suite/FailureReason.h"
#include "suite/MainData.h"

#include <QApplication>
#include <QCheckBox>
#include <QDesktopServices>
#include <QDir>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QUrl>
#include <QVBoxLayout>

using platform::PromptAnswer;
using platform::PromptButtons;
using platform::PromptIcon;
using platform::ui::twips;
using platform::ui::twipsRect;
using reader::RecordDownload;
using Outcome = reader::RecordDownloadResult::Outcome;

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Shows a question without an icon. The callers go on only when the answer equals Yes, so No,
// Cancel or any other answer stops the operation.
PromptAnswer ask(const QString &text, PromptButtons buttons)
{
    return platform::Prompt::instance().message(text, buttons, PromptIcon::None);
}

// Pads with zeros to at least two digits: 7 gives "07", 12 stays "12". A longer number is not cut,
// since rightJustified truncates only on request.
QString twoDigits(int value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

} // namespace

RecordsPage::RecordsPage(MainData &data, reader::ReaderLink &link,
                         reader::ReaderCommands &commands, const reader::LinkSettings &settings,
                         Window window, QWidget *parent)
    : QWidget(parent),
      m_data(data),
      m_link(link),
      m_commands(commands),
      m_settings(settings),
      m_window(std::move(window))
{
    setObjectName(QStringLiteral("RecordsPage"));
    // The controls have to exist before setFullRights, which goes straight to three of the
    // buttons. A new page therefore starts locked until the window grants the rights.
    buildControls();
    setFullRights(false);
}

// Defined here rather than in the header because deleting m_table needs the complete
// OfflineLogTable type, which this file includes.
RecordsPage::~RecordsPage() = default;

// Looks a text up through the window's translator. Without one the Turkish source text is shown as
// it stands.
QString RecordsPage::T(const QString &text) const
{
    return m_window.translate ? m_window.translate(text) : text;
}

// Wraps T as a function object for helpers that compose failure texts. It captures this, so it
// must not be kept beyond the life of the page.
RecordsPage::Translate RecordsPage::lookup() const
{
    return [this](const QString &text) { return T(text); };
}

// Creates the widgets with their object names and connects them. Positions are given in twips:
// Frame1 keeps its fixed rectangle, while the contents of frLOGMemory are handed to layouts
// further down, which then decide their place and size.
void RecordsPage::buildControls()
{
    // Returns the same pointer type it was given, so a widget can be created, named and assigned
    // to its member in one expression.
    auto named = [](auto *widget, const QString &name) {
        widget->setObjectName(name);
        return widget;
    };
    auto button = [&named](QWidget *parent, const QString &name, const QString &caption,
                           const QRect &at) {
        QPushButton *b = named(new QPushButton(caption, parent), name);
        b->setGeometry(at);
        return b;
    };
    auto label = [&named](QWidget *parent, const QString &name, const QString &caption,
                          const QRect &at) {
        QLabel *l = named(new QLabel(caption, parent), name);
        l->setGeometry(at);
        return l;
    };
    const QString darkRed = QStringLiteral("color: #800000; font-weight: bold;");

    Frame1 = named(new QGroupBox(QStringLiteral("Geçiş Verileri"), this), QStringLiteral("Frame1"));
    Frame1->setGeometry(twipsRect(60, 240, 11370, 6960));
    Label5 = label(Frame1, QStringLiteral("Label5"), QStringLiteral("Kayıt Sayısı:"),
                   twipsRect(135, 495, 1545, 240));
    cmdBackup = button(Frame1, QStringLiteral("cmdBackup"), QStringLiteral("Geçiş Verilerini Yedekle"),
                       twipsRect(4455, 160, 2490, 615));
    cmdDeleteLogs = button(Frame1, QStringLiteral("cmdDeleteLogs"), QStringLiteral("Tüm Verileri Sil"),
                           twipsRect(7005, 160, 2100, 615));
    cmdReportLogs = button(Frame1, QStringLiteral("cmdReportLogs"), QStringLiteral("Raporlar"),
                           twipsRect(9165, 160, 2100, 615));
    // The report window's button; the window that owns the report window connects it.
    cmdReportLogs->setProperty("index", 0);

    frLOGMemory = named(new QGroupBox(QStringLiteral("Offline Geçiş Verilerinin Alınması"), this),
                        QStringLiteral("frLOGMemory"));
    // Starts 15 twips below Frame1, which ends at 240 + 6960 = 7200. A change to the height of one
    // frame has to be carried over to the other and to the minimum size at the end of this method.
    frLOGMemory->setGeometry(twipsRect(60, 7215, 11370, 1695));
    Label12 = label(frLOGMemory, QStringLiteral("Label12"), QStringLiteral("Kayıt Sayısı:"),
                    twipsRect(1830, 240, 1020, 210));
    lblRecordCounter = label(frLOGMemory, QStringLiteral("lblRecordCounter"), QString(),
                             twipsRect(2925, 225, 810, 225));
    lblRecordCounter->setStyleSheet(darkRed);
    // The label is empty until a count has been read, and a layout would shrink it to nothing; the
    // minimum width keeps the check box beside it from jumping.
    lblRecordCounter->setMinimumWidth(twips(810));
    chkClearRAM = named(new QCheckBox(QStringLiteral("Aldıktan Sonra Hafızayı Sil"), frLOGMemory),
                        QStringLiteral("chkClearRAM"));
    // Erasing after a download is the default; the operator has to untick the box to leave the
    // records in the reader.
    chkClearRAM->setChecked(true);
    cmdReadCounter = button(frLOGMemory, QStringLiteral("cmdReadCounter"),
                            QStringLiteral("Kayıt Sayısı Oku"), twipsRect(1830, 510, 1680, 735));
    cmdReadData = button(frLOGMemory, QStringLiteral("cmdReadData"),
                         QStringLiteral("Geçiş Verilerini Al - Kaydet"), twipsRect(3540, 510, 2580, 735));
    cmdOpenFile = button(frLOGMemory, QStringLiteral("cmdOpenFile"),
                         QStringLiteral("Dosyayı Aç (AccessFile.txt)"), twipsRect(6315, 510, 2460, 735));
    cmdOpenFile2 = button(frLOGMemory, QStringLiteral("cmdOpenFile2"),
                          QStringLiteral("Dosyayı Aç (AccessFile2.txt)"), twipsRect(8835, 510, 2430, 735));
    lblProcess = label(frLOGMemory, QStringLiteral("lblProcess"), QString(),
                       twipsRect(30, 1290, 11280, 360));
    lblProcess->setStyleSheet(QStringLiteral("color: red; background-color: #e0e0e0;"));
    // A long result (a file named, what follows at the next download) goes on in further
    // lines within the page rather than widening it.
    lblProcess->setWordWrap(true);
    // The count line, the buttons in a row, the result line: the buttons go on in a second
    // row where a language's captions make the row wider than the window leaves the page.
    auto *countLine = new QHBoxLayout;
    // The layout's left margin already takes 120 twips, so 1710 more puts the count caption at
    // 1830, the left edge its rectangle above gives it. The two figures have to change together.
    countLine->addSpacing(twips(1830 - 120));
    countLine->addWidget(Label12);
    countLine->addWidget(lblRecordCounter);
    countLine->addWidget(chkClearRAM);
    countLine->addStretch();
    m_memoryButtons = new platform::ui::FlowLayout;
    m_memoryButtons->setSpacing(twips(30));
    for (QPushButton *b : {cmdReadCounter, cmdReadData, cmdOpenFile, cmdOpenFile2}) {
        // The flow layout does not keep the heights set with the rectangles above, so the 735
        // twips are repeated here as a minimum.
        b->setMinimumHeight(twips(735));
        m_memoryButtons->addWidget(b);
    }
    // Constructing the layout on frLOGMemory installs it there. The count line and the button row
    // become its children through addLayout and are deleted with it.
    auto *memory = new QVBoxLayout(frLOGMemory);
    memory->setContentsMargins(twips(120), twips(60), twips(60), twips(45));
    memory->setSpacing(twips(45));
    memory->addLayout(countLine);
    memory->addLayout(m_memoryButtons);
    memory->addWidget(lblProcess);

    // In a dialog, an auto-default button is pressed by Enter while it has the focus. Switched
    // off, Enter cannot start a download or a deletion by accident.
    for (QPushButton *b : {cmdBackup, cmdDeleteLogs, cmdReportLogs, cmdReadCounter, cmdReadData,
                           cmdOpenFile, cmdOpenFile2})
        b->setAutoDefault(false);
    // This system's fonts are taller than the design's: a caption is never cut at its foot.
    Label5->resize(Label5->width(), qMax(Label5->height(), Label5->sizeHint().height()));
    // These handlers are connected once, here. cmdReportLogs is left out on purpose, as its click
    // belongs to the window that owns the reports.
    connect(cmdReadData, &QPushButton::clicked, this, &RecordsPage::cmdReadData_Click);
    connect(cmdReadCounter, &QPushButton::clicked, this, &RecordsPage::cmdReadCounter_Click);
    connect(cmdOpenFile, &QPushButton::clicked, this, &RecordsPage::cmdOpenFile_Click);
    connect(cmdOpenFile2, &QPushButton::clicked, this, &RecordsPage::cmdOpenFile2_Click);
    connect(cmdBackup, &QPushButton::clicked, this, &RecordsPage::cmdBackup_Click);
    connect(cmdDeleteLogs, &QPushButton::clicked, this, &RecordsPage::cmdDeleteLogs_Click);
    // Room for both frames with a margin of 60 twips: 60 + 11370 + 60 = 11490 wide and 7215 + 1695
    // + 60 = 8970 high.
    setMinimumSize(twipsRect(0, 0, 11490, 8970).size());
}

// Takes a button created elsewhere into the row of memory buttons, in first place. From then on
// frLOGMemory is its parent and deletes it.
void RecordsPage::placeClearCounter(QPushButton *button)
{
    button->setParent(frLOGMemory);
    button->setMinimumHeight(twips(735));
    m_memoryButtons->insertWidget(0, button);
    // Qt hides a widget when its parent changes, so without this call the button would stay
    // invisible in the row.
    button->show();
}

// Enables or disables the download, backup and delete buttons. Reading the count and opening the
// text files stay available to everyone. The flag is kept as well, because the three handlers test
// it again and so refuse even when they are called without a click.
void RecordsPage::setFullRights(bool fullRights)
{
    m_fullRights = fullRights;
    for (QPushButton *b : {cmdReadData, cmdBackup, cmdDeleteLogs})
        b->setEnabled(fullRights);
}

void RecordsPage::setStatus(const QString &text)
{
    if (m_window.status)
        m_window.status->setText(text);
}

void RecordsPage::refresh()
{
    if (m_window.refreshGrid)
        m_window.refreshGrid();
}

// Gets the link ready for one operation. On false the busy state has been ended and the status
// text cleared, so the caller simply returns; on true the caller has to call EndBusy on each of
// its own ways out.
bool RecordsPage::beginOnLink()
{
    m_link.BeginBusy();
    // The connect step runs only when the port is not yet in state 1. Its own true is not enough:
    // the port state is read once more, so a step that reports success without an open port still
    // counts as a failure. A window without a connect step fails here too.
    if (m_link.PortState() != 1
        && (!m_window.ensureConnected || !m_window.ensureConnected() || m_link.PortState() != 1)) {
        m_link.EndBusy();
        setStatus(QString());
        return false;
    }
    // The connect step ends the busy state; the operation keeps the window busy.
    m_link.BeginBusy();
    return true;
}

// ---- The download ----

void RecordsPage::cmdReadData_Click()
{
    if (!m_fullRights)
        return;
    lblProcess->clear();
    // Asks the window for the reader number at the moment of the call. Without that hook the
    // answer is 0, which the range check below refuses.
    const auto current = [this] {
        return m_window.currentDevice ? m_window.currentDevice() : qint16(0);
    };
    // This number is only for the question and the connecting text. The one used for the exchange
    // is read again after the connect step, which may have changed it.
    const QString shownId = QString::number(current());
    if (ask(T(QStringLiteral("Cihaz No")) + QStringLiteral(":  ") + shownId + QStringLiteral(" : ")
                + T(QStringLiteral("Bu Cihazdan Offline Kayıtları Almak İstiyor musunuz"))
                + QStringLiteral("?"),
            PromptButtons::YesNo)
        != PromptAnswer::Yes)
        return;
    // The download holds the link from the count to the erase.
    const reader::LinkJob job(m_link);
    // The job is a local object, so it lasts until the method returns, on the early returns as
    // well as at the end.
    if (!job.granted())
        return platform::showMessage(T(reader::LinkJob::inUseText()));

    setStatus(T(QStringLiteral("Cihaz")) + QStringLiteral(": ") + shownId + QStringLiteral(" : ")
              + T(QStringLiteral("Bağlantı kuruluyor")) + QStringLiteral("..."));
    if (!beginOnLink())
        return;

    // One copy of the reader number serves every exchange, line and row.
    const qint16 device = current();
    // Only 1 to 255 is accepted; 0 or 256 ends here with a message, before anything is sent for
    // the download. The link is already marked busy at this point, so EndBusy is needed before
    // leaving.
    if (device < 1 || device > 255) {
        platform::showMessage(T(QStringLiteral("Mevcut Cihaz ID hatalı")) + QStringLiteral(", ")
                              + T(QStringLiteral("1-255 arası bir sayı giriniz")) + QStringLiteral("!"));
        m_link.EndBusy();
        return;
    }
    const QString id = QString::number(device);
    const QString spacedId = QStringLiteral(" ") + id;
    const QString cihaz = T(QStringLiteral("Cihaz")) + QStringLiteral(": ") + id + QStringLiteral(" : ");
    const QString cihazNo = T(QStringLiteral("Cihaz No"));
    const QString wait = T(QStringLiteral("BEKLEYİNİZ"));

    // The pieces of the per-record texts, translated once for the whole download.
    const QString recordStatus =
        cihaz + T(QStringLiteral("Offline Kayıtlar veritabanına ekleniyor")) + QStringLiteral("... ");
    const QString recordProcess = T(QStringLiteral("Offline Kayıtlar Veritabanına Ekleniyor"))
        + QStringLiteral("... ") + cihazNo + QStringLiteral(": ") + spacedId + QStringLiteral(", ")
        + T(QStringLiteral("Kayıt")) + QStringLiteral(": ");

    // The table is created at the first download and kept for the later ones.
    if (!m_table)
        m_table = std::make_unique<reader::OfflineLogTable>();
    AccessRecordStore store(m_data.MainConnection);
    RecordDownload sequence(m_link, m_commands, *m_table, m_data.programFolder());
    // A negative wait means that none was set on the page, and the sequence keeps its own value.
    // Zero counts as set and is passed on.
    if (m_fileWaitMs >= 0)
        sequence.setFileWaitMs(m_fileWaitMs);
    if (m_readerWaitMs >= 0)
        sequence.setReaderWaitMs(m_readerWaitMs);

    const auto showProgress = [this](int value, int maximum, bool shown) {
        if (m_window.progress)
            m_window.progress(value, maximum, shown);
    };
    const QString receiveProcess = T(QStringLiteral("Offline Kayıtlar Alınıyor")) + QStringLiteral("... ")
        + cihazNo + QStringLiteral(": ") + spacedId + QStringLiteral(", ") + T(QStringLiteral("Kayıt"))
        + QStringLiteral(": ");
    // Writes the position against the count, for example "12 / 340".
    const auto ofTotal = [](int value, int maximum) {
        return QString::number(value) + QStringLiteral(" / ") + QString::number(maximum);
    };
    // The records the reader holds, once it has told; the received and then the stored ones
    // are counted against it.
    int total = 0;
    // Written by onStage and read by the progress callback, which gets only numbers and needs the
    // stage to choose its text. Both lambdas hold these locals by reference, so they are valid
    // only while this method runs.
    RecordDownload::Stage stageNow = RecordDownload::Stage::Counting;
    reader::JobCallbacks callbacks;
    callbacks.progress = [&](int value, int maximum) {
        // The largest maximum reported so far is kept. If the reader announces 340 records, a
        // later report with a smaller maximum leaves 340 in place for the opening text of the
        // download stage and for the scale of the storing stage.
        total = qMax(total, maximum);
        // A report without progress only contributes its maximum; the texts and the bar stay as
        // the stage change left them.
        if (value < 1)
            return;
        // The texts first: the bar shows with the text of its moment.
        if (stageNow == RecordDownload::Stage::Downloading) {
            lblProcess->setText(receiveProcess + ofTotal(value, maximum) + QStringLiteral(",   ") + wait
                                + QStringLiteral("..."));
        } else {
            // Any stage other than Downloading lands here, so a report with a value of 1 or more
            // outside the download is worded as storing into the database.
            setStatus(recordStatus + ofTotal(value, maximum));
            lblProcess->setText(recordProcess + ofTotal(value, maximum));
        }
        showProgress(value, maximum, true);
    };
    bool refreshed = false;
    const auto onStage = [&](RecordDownload::Stage stage) {
        stageNow = stage;
        switch (stage) {
        case RecordDownload::Stage::Waiting:
            // Until the other program's download of this reader ends.
            setStatus(cihaz + T(QStringLiteral("Başka bir program bu cihazdan kayıt alıyor, bekleniyor"))
                      + QStringLiteral("..."));
            // Waiting has no count to measure against, so value and maximum are both 0; erasing
            // does the same.
            showProgress(0, 0, true);
            break;
        case RecordDownload::Stage::Counting:
            setStatus(cihaz + T(QStringLiteral("Kayıt sayısı okunuyor")) + QStringLiteral("..."));
            break;
        case RecordDownload::Stage::Downloading:
            // The records come against the count the reader gave.
            lblProcess->setText(receiveProcess + ofTotal(0, total) + QStringLiteral(",   ") + wait
                                + QStringLiteral("..."));
            setStatus(cihaz + T(QStringLiteral("Offline kayıtlar alınıyor")) + QStringLiteral("..."));
            showProgress(0, total, true);
            break;
        case RecordDownload::Stage::Storing:
            lblProcess->setText(T(QStringLiteral("Offline Kayıtlar Veritabanına Ekleniyor"))
                                + QStringLiteral("... ") + cihazNo + QStringLiteral(":") + spacedId
                                + QStringLiteral(",   ") + wait);
            // The maximum is at least 1 even if no count has come in, because a maximum of 0 is
            // what the stages without a count pass.
            showProgress(0, qMax(1, total), true);
            break;
        case RecordDownload::Stage::Erasing:
            // The stored records show before the reader is asked to erase them.
            refresh();
            // Remembered so that the grid is not read a second time after the run.
            refreshed = true;
            lblProcess->setText(T(QStringLiteral("Offline Kayıtlar Siliniyor")) + QStringLiteral("... ")
                                + cihazNo + QStringLiteral(": ") + spacedId + QStringLiteral(",   ")
                                + wait);
            setStatus(cihaz + T(QStringLiteral("Offline Kayıtlar Siliniyor")) + QStringLiteral("..."));
            showProgress(0, 0, true);
            break;
        }
    };

    reader::RecordDownloadRequest request;
    request.device = device;
    request.serial = m_settings.serialSelected();
    // The box is read once, when the request is made. Ticking or unticking it during the download
    // no longer changes whether this run erases.
    request.erase = chkClearRAM->isChecked();
    request.pauseMs = m_pauseMs;
    request.limits = m_limits;
    // Runs the whole sequence and returns when it is over; until then the page is kept up to date
    // only through the callbacks and onStage.
    const reader::RecordDownloadResult result =
        sequence.run(request, reader::RecordSink::of(store), reader::JobLoop(callbacks), onStage);

    // Turns the outcome into the one line left on the page. The switch has no default, so a
    // compiler that checks enum switches can point out a new outcome that has no text yet.
    const QString process = [&]() -> QString {
        switch (result.outcome) {
        case Outcome::ReaderInUse:
            return T(QStringLiteral("Başka bir program bu cihazdan kayıt alıyor")) + QStringLiteral("... ")
                + cihazNo + QStringLiteral(": ") + spacedId;
        case Outcome::NoReaderLock: {
            const QString noLock = T(QStringLiteral("Cihaz kilit dosyası oluşturulamadı"));
            return T(QStringLiteral("Offline Kayıtlar Alınamadı")) + QStringLiteral("... ") + cihazNo
                + QStringLiteral(": ") + spacedId + QStringLiteral(" (") + noLock + QStringLiteral(": ")
                + platform::PathInText(result.readerLockFile, noLock) + QStringLiteral(")");
        }
        case Outcome::CountFailed:
        case Outcome::NoRecords:
            return T(QStringLiteral("Kayıt Bulunamadı")) + QStringLiteral("... ") + cihazNo
                + QStringLiteral(": ") + spacedId;
        // Both give the same line. Only a failed download can be explained further, in the message
        // box after the run.
        case Outcome::Cancelled:
        case Outcome::DownloadFailed:
            return T(QStringLiteral("Offline Kayıtlar Alınamadı")) + QStringLiteral("... ") + cihazNo
                + QStringLiteral(": ") + spacedId;
        case Outcome::StoreFailed: {
            // The reason is put together from what the store reports and from the failure, file
            // and file reason in the result, since either the database or a text file can be what
            // stopped the storing.
            const QString why = DownloadStoreFailure(lookup(), store.reason(),
                                                     reader::RecordDownloadResult::failureText(result.failure),
                                                     result.failedFile, result.fileReason);
            // The rows went in, only their lines did not: they stay, and the reader keeps
            // the records until the next download has written the lines.
            if (result.linesPending)
                return T(QStringLiteral("Offline Kayıtlar Veritabanına Kaydedildi")) + QStringLiteral(", ") + why
                    + QStringLiteral("... ") + cihazNo + QStringLiteral(": ") + spacedId + QStringLiteral(". ")
                    + T(QStringLiteral("Kayıtlar cihazda duruyor, satırları bir sonraki alımda yazılacak"));
            return T(QStringLiteral("Offline Kayıtlar Veritabanına Kaydedilemedi"))
                + QStringLiteral("... ") + cihazNo + QStringLiteral(": ") + spacedId
                + QStringLiteral(" (") + why + QStringLiteral(")");
        }
        case Outcome::Kept:
            return T(QStringLiteral("İşlem Tamamlandı")) + QStringLiteral(", ")
                + T(QStringLiteral("Ancak Offline Kayıtlar Silinmedi")) + QStringLiteral("!");
        case Outcome::Erased:
            return T(QStringLiteral("İşlem Tamamlandı")) + QStringLiteral(", ")
                + T(QStringLiteral("Offline Kayıtlar Silindi")) + QStringLiteral("... ") + cihazNo
                + QStringLiteral(": ") + spacedId;
        case Outcome::EraseFailed:
            return T(QStringLiteral("İşlem Tamamalandı")) + QStringLiteral(", ")
                + T(QStringLiteral("Fakat Offline Kayıtlar Silinirken Hata Oluştu"))
                + QStringLiteral("! ") + cihazNo + QStringLiteral(": ") + spacedId;
        }
        return QString();
    }() + alreadyStoredText(result);
    // A failed store refreshes too, because with linesPending the rows are already in the table.
    // Runs that reached the erase stage have refreshed there.
    if (!refreshed && (result.isStored() || result.outcome == Outcome::StoreFailed))
        refresh();
    lblProcess->setText(process);
    setStatus(QString());
    showProgress(0, 0, false);
    QApplication::beep();
    // The busy state ends before the message boxes below, so it does not last until the operator
    // has answered them. The job itself is held until the method returns.
    m_link.EndBusy();

    using Ending = reader::OfflineDownloadResult::Ending;
    // A failed download whose data closed with the end marker and was not short of the count gets
    // no box; the line on the page is enough. Any other ending, or a shortfall, is explained.
    if (result.outcome == Outcome::DownloadFailed
        && (result.download.ending != Ending::EndMarker || result.shortOfCount)) {
        // Too much data is tested first and wins over a shortfall, and a shortfall wins over the
        // plain interruption text. For instance, with 340 records announced, fewer received and no
        // TooLong ending, the text about too few records is shown.
        const bool tooLong = result.download.ending == Ending::TooLong;
        // A reader that sends without end is not listened to any longer.
        if (tooLong)
            m_link.ClosePort();
        // The reader stopped in the middle of its records: nothing of them was kept.
        platform::showMessage(T(QStringLiteral("Offline Kayıtlar Alınamadı")) + QStringLiteral("... ")
                              + cihazNo + QStringLiteral(": ") + spacedId + kCrLf
                              + T(tooLong ? QStringLiteral("Cihaz, bildirdiği kayıt sayısından çok daha fazla veri gönderdi")
                                  : result.shortOfCount
                                      ? QStringLiteral("Cihazdan, bildirdiği kayıt sayısından az kayıt alındı")
                                      : QStringLiteral("Cihaz kayıtları gönderirken kesildi"))
                              + QStringLiteral(". ")
                              + T(QStringLiteral("Hiçbir kayıt kaydedilmedi, kayıtlar cihazda duruyor"))
                              + QStringLiteral("."));
    }
    // Independent of the outcome: parts that could not be read are reported after a successful
    // download as well, and then possibly as a second box after a failed one.
    if (result.unreadKept > 0)
        platform::showMessage(unreadKeptText(result.unreadKept));
}

// Gives the addition to the result line, such as " (...: 3)" for three records already present. It
// is appended for each outcome, so it has to be empty when nothing was stored or nothing was
// skipped.
QString RecordsPage::alreadyStoredText(const reader::RecordDownloadResult &result) const
{
    // Records an earlier download stored while the reader kept them are not added again.
    if (!result.isStored() || result.alreadyStored < 1)
        return QString();
    return QStringLiteral(" (") + T(QStringLiteral("Zaten kayıtlı olduğu için eklenmeyen kayıt sayısı"))
        + QStringLiteral(": ") + QString::number(result.alreadyStored) + QLatin1Char(')');
}

// Names the number of unreadable parts and the full path of the file in the program folder that
// holds them as the reader sent them.
QString RecordsPage::unreadKeptText(int parts) const
{
    const QString kept = T(QStringLiteral("Cihazın gönderdiği haliyle saklandığı dosya"));
    return T(QStringLiteral("Kayıt olarak okunamayan bölüm sayısı")) + QStringLiteral(": ")
        + QString::number(parts) + QStringLiteral(". ") + kept + QStringLiteral(": ")
        + platform::PathInText(QDir(m_data.programFolder()).filePath(reader::UnreadRecordFile::fileName()), kept);
}

// ---- The reader's count and the text files ----

void RecordsPage::cmdReadCounter_Click()
{
    // Needs no full rights, as it only asks for a number and neither stores nor erases. The job is
    // still required, so that the question cannot fall into a running download.
    const reader::LinkJob job(m_link);
    if (!job.granted())
        return platform::showMessage(T(reader::LinkJob::inUseText()));
    if (!beginOnLink())
        return;
    bool ok = false;
    // Spaces around the number are ignored. Text that is no number, or one beyond the 16-bit range
    // such as 40000, leaves ok false, and 0 is passed as the device.
    const qint16 device = m_settings.deviceNumberText().trimmed().toShort(&ok);
    const int count = m_settings.serialSelected() ? m_commands.ReadLogCountSerial(ok ? device : 0)
                                                  : m_commands.ReadLogCountTcp(ok ? device : 0);
    m_link.EndBusy();
    // A negative count is the failure sign, while 0 is a valid answer and is shown. On failure the
    // label is emptied, so that an older count is not taken for the new one.
    if (count < 0) {
        lblRecordCounter->clear();
        platform::showMessage(T(QStringLiteral("Kayıt sayısı alınamadı")));
    } else {
        lblRecordCounter->setText(QString::number(count));
    }
    QApplication::beep();
}

// Opens a file of the program folder with the system's program for it, or through m_openFile when
// one is set. fromLocalFile takes care of spaces and special characters in the path.
void RecordsPage::openFile(const QString &name)
{
    const QString path = QDir(m_data.programFolder()).filePath(name);
    const QUrl file = QUrl::fromLocalFile(path);
    // Without a program for text files the button would do nothing at all: that is said.
    const bool opened = m_openFile ? m_openFile(file) : QDesktopServices::openUrl(file);
    if (opened)
        return;
    const QString failed = T(QStringLiteral("Dosyayı açacak bir program bulunamadı"));
    platform::showMessage(failed + QStringLiteral(": ") + platform::PathInText(path, failed));
}

void RecordsPage::cmdOpenFile_Click()
{
    openFile(QStringLiteral("AccessFile.txt"));
}

void RecordsPage::cmdOpenFile2_Click()
{
    openFile(QStringLiteral("AccessFile2.txt"));
}

// ---- Backup, purge and delete-all ----

QString RecordsPage::backupFileName(const QDateTime &now)
{
    // The name carries month, year and time of day: 5 March 2024 at 09:07:03 gives
    // "Yedek-01_03_2024 - 090703.mdb". The 01 is fixed text and agrees with the day purgeCutoff
    // uses; the day of the backup itself is not in the name.
    const QDate d = now.date();
    const QTime t = now.time();
    return QStringLiteral("Yedek-01_") + twoDigits(d.month()) + QLatin1Char('_')
        + QString::number(d.year()).rightJustified(4, QLatin1Char('0')) + QStringLiteral(" - ")
        + twoDigits(t.hour()) + twoDigits(t.minute()) + twoDigits(t.second())
        + QStringLiteral(".mdb");
}

// Reads the highest record number from the finished backup, opened read-only so that the copy
// stays as it was written. number is set only on true and failure only on false.
bool RecordsPage::lastRecordNumber(const QString &database, qint64 &number, platform::db::Reason &failure)
{
    platform::db::Connection copy;
    if (!copy.openReadOnly(database)) {
        failure = copy.reason();
        return false;
    }
    // MAX returns one row even for an empty table, so a missing row here means that the query
    // failed, not that there are no records.
    platform::db::PreparedQuery last(copy, QStringLiteral("SELECT MAX([Kayit No]) FROM AccessDatas"));
    if (!last.first()) {
        failure = last.reason();
        return false;
    }
    number = last.integer(0);
    return true;
}

QDateTime RecordsPage::purgeCutoff(const QDateTime &now)
{
    // The last second of the first day of the current month. On 17 May the cutoff is 1 May
    // 23:59:59, so records of 1 May itself are still included and those from 2 May on stay.
    return QDateTime(QDate(now.date().year(), now.date().month(), 1), QTime(23, 59, 59));
}

void RecordsPage::cmdBackup_Click()
{
    if (!m_fullRights)
        return;
    // The clock is read once, so the file name and the cutoff belong to the same moment even if
    // the questions stay open past midnight or the end of a month.
    const QDateTime now = platform::Clock::instance().now();
    const QDateTime cutoff = purgeCutoff(now);
    const QString fileName = backupFileName(now);
    const QString cutoffText = platform::DisplayDateTime(cutoff);
    const QString yedek = QDir(m_data.programFolder()).filePath(QStringLiteral("Yedek"));

    const QString before = T(QStringLiteral("TARİHİNDEN ÖNCEKİ KISMI"));
    if (ask(T(QStringLiteral("MEVCUT GEÇİŞ VERİLERİ")) + QStringLiteral(" ") + cutoffText
                + QStringLiteral(" ") + before
                + QStringLiteral(" ") + kCrLf + QStringLiteral("'") + platform::PathInText(yedek, before)
                + QStringLiteral("' ") + T(QStringLiteral("KLASÖRÜNDE")) + QStringLiteral(" ") + kCrLf
                + QStringLiteral("'") + fileName + QStringLiteral("' ")
                + T(QStringLiteral("VERİTABANI DOSYASINA KAYDEDİLECEKTİR")) + QStringLiteral("!!! "),
            PromptButtons::YesNoCancel)
        != PromptAnswer::Yes)
        return;
    // Nothing has been touched up to here; the work starts only after a second Yes.
    if (ask(QString(25, QLatin1Char(' ')) + T(QStringLiteral("ONAYLIYOR MUSUNUZ")) + QStringLiteral("?"),
            PromptButtons::YesNoCancel)
        != PromptAnswer::Yes)
        return;

    // The copy and the purge hold the program's one job: no reader command and no other work
    // starts meanwhile.
    const reader::LinkJob job(m_link);
    if (!job.granted())
        return platform::showMessage(T(reader::LinkJob::inUseText()));
    // Filled in by the work below and read only after workAside has returned true. purged starts
    // as false, so each early return inside the work counts as a purge that was not done.
    platform::db::OnlineBackup::Result copy;
    bool purged = false;
    platform::db::Reason purgeFailure = platform::db::Reason::None;
    const QString target = QDir(yedek).filePath(fileName);
    if (!workAside([&] {
        platform::db::Connection own;
        // The work opens the database by its path instead of using MainConnection, which stays
        // with the rest of the program.
        if (!own.open(m_data.databasePath())) {
            // A failed open is stored as a failed copy, so both are reported in the same place
            // below.
            copy = {false, own.reason(), own.errorText()};
            return;
        }
        // A consistent copy of the database; an existing backup is never replaced, and
        // without a whole copy nothing is deleted.
        copy = platform::db::OnlineBackup::copy(own, target);
        if (!copy.ok)
            return;
        // The copy is kept whatever the purge does; a purge that fails is said, never
        // passed over. Only rows the copy holds go: record numbers are never used again, so a
        // row another program stores after the copy is numbered above every row of the copy.
        qint64 lastCopied = 0;
        // Without the highest copied number there is no telling which rows the backup holds, so
        // nothing is deleted.
        if (!lastRecordNumber(target, lastCopied, purgeFailure))
            return;
        // Both conditions are needed. With a cutoff of 1 May 23:59:59 and 5000 as the last copied
        // number, row 4800 of 20 April goes and row 4990 of 3 May stays for its date. Row 5001
        // also stays, even if it is dated 30 April, because the backup does not have it.
        const platform::db::LargeDelete::Result purge = platform::db::LargeDelete::run(
            own, QStringLiteral("AccessDatas"), QStringLiteral("Tarih <= ? And [Kayit No] <= ?"),
            {cutoff, lastCopied}, {QStringLiteral("Tarih")});
        // Deleting 0 rows is a success, as when nothing is older than the cutoff; only a negative
        // count means failure.
        purged = purge.deleted >= 0;
        // The reason has to be copied now, since the connection ends with this block.
        purgeFailure = own.reason();
    }))
        return;
    if (!copy.ok) {
        QString message = FailureWithReason(T(QStringLiteral("Yedekleme işlemi yapılamadı")),
                                            lookup(), copy.reason);
        // Only for a missing folder does the path help the operator, so it is added in that case
        // alone.
        if (copy.reason == platform::db::Reason::FolderMissing)
            message += QStringLiteral(": ") + platform::PathInText(yedek, message);
        platform::showMessage(message);
        return;
    }
    // Done before the outcome of the purge is looked at, so the grid shows the table as it now is
    // behind either message.
    refresh();
    if (!purged) {
        platform::showMessage(
            FailureWithReason(T(QStringLiteral("Yedek alındı, ancak eski geçiş verileri silinemedi")),
                              lookup(), purgeFailure));
        return;
    }
    platform::showMessage(T(QStringLiteral("Yedekleme işlemi tamamlandı")));
}

// Empties the table without making a backup, which is why it asks twice and uses the Safe button
// sets for both questions.
void RecordsPage::cmdDeleteLogs_Click()
{
    if (!m_fullRights)
        return;
    if (ask(T(QStringLiteral("Tüm geçiş verilerini silmek istiyor musunuz")) + QStringLiteral("? ")
                + kCrLf + T(QStringLiteral("UYARI")) + QStringLiteral(": ")
                + T(QStringLiteral("Bu işlem geri alınamaz")) + QStringLiteral("!!!"),
            PromptButtons::YesNoCancelSafe)
        != PromptAnswer::Yes)
        return;
    if (ask(QString(33, QLatin1Char(' ')) + T(QStringLiteral("ONAYLAYINIZ")) + QStringLiteral(" !!!"),
            PromptButtons::YesNoSafe)
        != PromptAnswer::Yes)
        return;
    const reader::LinkJob job(m_link);
    if (!job.granted())
        return platform::showMessage(T(reader::LinkJob::inUseText()));
    bool deleted = false;
    platform::db::Reason failure = platform::db::Reason::None;
    if (!workAside([&] {
            platform::db::Connection own;
            // The delete is tried only if the open succeeded. An already empty table gives 0 rows,
            // which still counts as deleted; a negative result is a failure.
            deleted = own.open(m_data.databasePath())
                      && own.execute(QStringLiteral("Delete * From AccessDatas")) >= 0;
            // Covers a failed open and a failed delete alike, and is read while the connection
            // still exists.
            failure = own.reason();
        }))
        return;
    // The grid is read again whether or not the delete worked, so it shows what is really left.
    refresh();
    if (!deleted)
        platform::showMessage(FailureWithReason(T(QStringLiteral("Geçiş verileri silinemedi")),
                                                lookup(), failure));
}

// Runs a long database job with a progress display and a running count of seconds. On false the
// work has not run and the operator has already been told, so callers return without a message of
// their own and without using the variables the work would have filled.
bool RecordsPage::workAside(const std::function<void()> &work)
{
    m_link.BeginBusy();
    // The seconds overwrite the status text while the work runs, so the text from before is kept
    // and put back afterwards.
    const QString statusBefore = m_window.status ? m_window.status->text() : QString();
    QElapsedTimer working;
    working.start();
    if (m_window.progress)
        m_window.progress(0, 0, true);
    const bool ran = platform::ui::WorkProgress::runAside(work, [&] {
        // Whole seconds since the start: 3750 ms shows as 3.
        setStatus(T(QStringLiteral("BEKLEYİNİZ")) + QStringLiteral("... ")
                  + QString::number(working.elapsed() / 1000));
    });
    setStatus(statusBefore);
    if (m_window.progress)
        m_window.progress(0, 0, false);
    if (!ran)
        platform::showMessage(T(reader::LinkJob::inUseText()));
    return ran;
}
