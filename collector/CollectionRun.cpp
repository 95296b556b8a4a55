#include "collector/CollectionRun.h"

#include "collector/TransferRecordsModule.h"
#include "platform/db/LockWait.h"
#include "platform/text/PathInText.h"
#include "reader/link/JobLoop.h"
#include "reader/link/ReaderCommands.h"
#include "reader/link/ReaderLink.h"
#include "reader/link/UnreadRecordFile.h"
#include "suite/AccessRecordStore.h"
#include "suite/Devices.h"
#include "suite/FailureReason.h"
#include "suite/Language.h"

#include <QList>
#include <QStringList>

#include <optional>

namespace collector {

namespace {

using Outcome = reader::RecordDownloadResult::Outcome;
using Stage = reader::RecordDownload::Stage;

// A reader's TCP port as the connect takes it: 16 bits, or none when it does not fit.
std::optional<qint16> tcpPort(qint32 port)
{
    if (port < -32768 || port > 32767)
        return std::nullopt;
    return qint16(port);
}

} // namespace

CollectionRun::CollectionRun(const QString &programFolder, const Devices &devices,
                             const Language &language, platform::db::Connection &mainConnection,
                             reader::ReaderLink &link, reader::OfflineLogTable &table)
    : m_programFolder(programFolder), m_devices(devices), m_language(language),
      m_mainConnection(mainConnection), m_link(link), m_table(table)
{
}

QString CollectionRun::CollectorLogLine(qint16 device, const QString &step) const
{
    const QString number = device < 0 ? QString::number(device)
                                      : QLatin1Char(' ') + QString::number(device);
    return m_language.Translate(QStringLiteral("Cihaz")) + QLatin1Char(' ') + number
           + QStringLiteral(" : ") + m_language.Translate(step);
}

void CollectionRun::log(qint16 device, const char *step)
{
    if (logLine)
        logLine(CollectorLogLine(device, QString::fromUtf8(step)));
}

void CollectionRun::logText(qint16 device, const QString &text)
{
    if (logLine)
        logLine(CollectorLogLine(device, QString()) + text);
}

QString CollectionRun::attentionLine() const
{
    if (m_needAttention.isEmpty())
        return QString();
    QStringList numbers;
    for (const qint16 device : m_needAttention)
        numbers << QString::number(device);
    return m_language.Translate(QStringLiteral("Kontrol edilmesi gereken cihazlar")) + QStringLiteral(": ")
           + numbers.join(QStringLiteral(", "));
}

void CollectionRun::tellLockWait(int waitedMs)
{
    if (!showWait)
        return;
    if (waitedMs < 0) {
        showWait(QString());
        return;
    }
    // Before the first reader (the run's own preparations) the line has no reader's head.
    showWait((m_device > 0 ? CollectorLogLine(m_device, QString()) : QString())
             + m_language.Translate(QStringLiteral("Veritabanı başka bir program tarafından kullanılıyor"))
             + QStringLiteral(", ") + m_language.Translate(QStringLiteral("BEKLEYİNİZ")) + QStringLiteral("... ")
             + QString::number(waitedMs / 1000));
}

void CollectionRun::run()
{
    m_needAttention.clear();
    // The run's waits for another program's lock are shown in its list, the observer before
    // it again afterwards.
    const platform::db::LockWait::Observe inList([this](int waitedMs) { tellLockWait(waitedMs); });
    QList<qint16> active;
    for (int id = 1; id <= Devices::Count; ++id) {
        if (m_devices.record(id)->Active == 1)
            active.append(qint16(id));
    }
    reader::ReaderCommands commands(m_link);
    reader::RecordDownload download(m_link, commands, m_table, m_programFolder);
    // A reader another program downloads is left to it: the run goes on with the next.
    download.setReaderWaitMs(0);
    AccessRecordStore store(m_mainConnection);
    const reader::JobLoop job;
    // Each reader that failed is kept in m_needAttention, which the window names.
    (void)job.run(int(active.size()), [&](int index) {
        const qint16 device = active.at(index);
        if (visit(device, download, store, job))
            return reader::JobLoop::Step::Done;
        m_needAttention.append(device);
        return reader::JobLoop::Step::Failed;
    });
    m_device = 0;
}

bool CollectionRun::visit(qint16 device, reader::RecordDownload &download,
                          AccessRecordStore &store, const reader::JobLoop &job)
{
    const DeviceRec &rec = *m_devices.record(device);
    m_device = device;
    if (markRow)
        markRow(device);
    log(device, "Bağlantı Kurulyor");

    const bool serial = rec.PortType == 0;
    if (serial) {
        if (OpenSerialPortFixed(m_link, rec.PortNumberIndex) != 1) {
            log(device, "Haberleşme Portu Açılamadı");
            return false;
        }
    } else {
        // A port that does not fit 16 bits is not tried.
        const std::optional<qint16> port = tcpPort(rec.TCPPort);
        if (port)
            ConnectTcpOnce(m_link, DeviceRec::text(rec.IPAddress).trimmed(), *port);
        if (!port || !m_link.isSocketConnected()) {
            log(device, "TCPIP Portu Açılamadı");
            return false;
        }
    }

    reader::RecordDownloadRequest request;
    request.device = device;
    request.serial = serial;
    request.erase = true;
    request.pauseMs = m_pauseMs;
    request.limits = m_limits;

    // While records come and are stored, the step's line carries how many of the reader's
    // count; it reads as the step again once the step is over.
    QString stepLine;
    const auto endStep = [&] {
        if (!stepLine.isEmpty() && replaceLastLine)
            replaceLastLine(stepLine);
        stepLine.clear();
    };
    const auto step = [&](const char *text, bool counted) {
        endStep();
        log(device, text);
        if (counted)
            stepLine = CollectorLogLine(device, QString::fromUtf8(text));
    };
    reader::JobCallbacks counts = job.callbacks();
    counts.progress = [&](int value, int maximum) {
        if (value >= 1 && !stepLine.isEmpty() && replaceLastLine)
            replaceLastLine(stepLine + QLatin1Char(' ') + QString::number(value) + QStringLiteral(" / ")
                            + QString::number(maximum));
    };
    const reader::RecordDownloadResult result = download.run(
        request, reader::RecordSink::of(store), reader::JobLoop(counts), [&](Stage stage) {
            switch (stage) {
            case Stage::Waiting:
            case Stage::Counting:
                break;
            case Stage::Downloading:
                step("Geçiş Verileri Alınıyor", true);
                break;
            case Stage::Storing:
                step("Geçiş Verileri Kaydediliyor", true);
                break;
            case Stage::Erasing:
                step("Cihaz Geçiş Hafızası Siliniyor", false);
                break;
            }
        });
    endStep();
    const bool done = logOutcome(device, result, store);
    // Records an earlier run stored while the reader kept them are not added again.
    if (result.isStored() && result.alreadyStored > 0)
        logText(device, m_language.Translate(QStringLiteral("Zaten kayıtlı olduğu için eklenmeyen kayıt sayısı"))
                            + QStringLiteral(": ") + QString::number(result.alreadyStored));
    // The parts of the stream that became no record, and where they are kept.
    if (result.unreadKept > 0)
        logText(device, m_language.Translate(QStringLiteral("Kayıt olarak okunamayan bölüm sayısı"))
                            + QStringLiteral(": ") + QString::number(result.unreadKept)
                            + QStringLiteral(", ") + reader::UnreadRecordFile::fileName());
    return done && result.unreadKept == 0;
}

bool CollectionRun::logOutcome(qint16 device, const reader::RecordDownloadResult &result,
                               const AccessRecordStore &store)
{
    // The step's line, and why in brackets when known.
    const auto logWithWhy = [&](const char *step, const QString &why) {
        logText(device, m_language.Translate(QString::fromUtf8(step))
                            + (why.isEmpty() ? QString() : QStringLiteral(" (") + why + QLatin1Char(')')));
    };
    using Ending = reader::OfflineDownloadResult::Ending;
    switch (result.outcome) {
    case Outcome::NoRecords:
        log(device, "Yeni Kayıt Bulunamadı");
        return true;
    case Outcome::ReaderInUse:
        // Not collected by this run: the other program has its records.
        log(device, "Başka bir program bu cihazdan kayıt alıyor");
        return false;
    case Outcome::NoReaderLock: {
        const QString noLock = m_language.Translate(QStringLiteral("Cihaz kilit dosyası oluşturulamadı"));
        logText(device, m_language.Translate(QStringLiteral("Geçiş Verileri Alınamadı")) + QStringLiteral(" (")
                            + noLock + QStringLiteral(": ") + platform::PathInText(result.readerLockFile, noLock)
                            + QStringLiteral(")"));
        return false;
    }
    case Outcome::CountFailed:
        log(device, "Geçiş Verileri Alınamadı");
        return false;
    case Outcome::DownloadFailed:
        // A stream that does not match the reader's count is kept on the reader; so said.
        logWithWhy("Geçiş Verileri Alınamadı",
                   result.download.ending == Ending::TooLong
                       ? m_language.Translate(QStringLiteral(
                           "Cihaz, bildirdiği kayıt sayısından çok daha fazla veri gönderdi"))
                   : result.shortOfCount
                       ? m_language.Translate(
                           QStringLiteral("Cihazdan, bildirdiği kayıt sayısından az kayıt alındı"))
                       : QString());
        return false;
    case Outcome::StoreFailed: {
        // The records stay on the reader for the next run.
        const QString why = DownloadStoreFailure(
            [this](const QString &text) { return m_language.Translate(text); }, store.reason(),
            reader::RecordDownloadResult::failureText(result.failure), result.failedFile, result.fileReason);
        // Only the lines failed, and the rows stay: the next run writes the lines.
        if (result.linesPending)
            logText(device, m_language.Translate(QStringLiteral("Geçiş Verileri Kaydedildi")) + QStringLiteral(", ")
                                + why + QStringLiteral(". ")
                                + m_language.Translate(
                                    QStringLiteral("Kayıtlar cihazda duruyor, satırları bir sonraki alımda yazılacak")));
        else
            logWithWhy("Geçiş Verileri Kaydedilemedi", why);
        return false;
    }
    case Outcome::Erased:
        log(device, "Cihaz Geçiş Hafızası Silindi");
        return true;
    case Outcome::EraseFailed:
        log(device, "Cihaz Geçiş Hafızası Silinemedi");
        return false;
    case Outcome::Kept:
    case Outcome::Cancelled:
        break;
    }
    // Not erased: the collector always asks for the erase and never cancels.
    return false;
}

} // namespace collector
