/*
 * Builds the buttons for the single reader commands and carries each click through one sequence. A
 * handler checks the operator's rights, fixes the reader number and other inputs, and prepares the
 * texts; confirmAndRun then asks, and runOnLink claims the link, opens it if needed and makes the
 * call. A result of 1 is success and another number is failure, while no value means that no
 * request was made. The clock read skips the rights check and the question, and the erase of one
 * user's counters asks for itself so that it can update the status label along the way.
 */
#include "admin/devices/SingleCommands.h"

#include "platform/ui/ControlName.h"
#include "admin/devices/SettingsPage.h"
#include "suite/NumericText.h"
#include "platform/db/Recordset.h"
#include "platform/ui/Prompt.h"
#include "reader/link/Payloads.h"
#include "reader/link/LinkJob.h"
#include "reader/link/LinkView.h"
#include "reader/link/ReaderCommands.h"
#include "reader/link/ReaderLink.h"

#include <QFontDatabase>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using platform::ask;
using platform::tell;
using reader::Via;

using platform::ui::named;

namespace {

// A number as the confirmation writes it: a blank stands in the sign's place when it has none.
QString signPlaced(int number)
{
    // 5 becomes " 5" and -5 stays "-5".
    return number < 0 ? QString::number(number) : QStringLiteral(" ") + QString::number(number);
}

} // namespace

// The controls must exist before applyRights touches them. As m_fullRights starts false, the
// commands it governs stay disabled until setFullRights(true) is called.
SingleCommands::SingleCommands(SettingsPage &page, reader::ReaderLink &link,
                               reader::ReaderCommands &commands,
                               std::function<bool()> ensureConnected, Translator translate,
                               QWidget *parent)
    : QWidget(parent),
      m_page(page),
      m_commands(commands),
      m_operation(page, link, std::move(ensureConnected)),
      T(std::move(translate))
{
    buildControls();
    applyRights();
}

// Each control gets its frame or this widget as parent, which then owns it. The handlers are
// connected last, when the buttons they name have been created.
void SingleCommands::buildControls()
{
    auto button = [](QWidget *parent, const QString &name, const QString &caption) {
        return named(new QPushButton(caption, parent), name);
    };
    auto frame = [this](const QString &name, const QString &title) {
        return named(new QGroupBox(title, this), name);
    };

    frRTC = frame(QStringLiteral("frRTC"), QStringLiteral("Gerçek Zaman Saati"));
    cmdSendRTC = button(frRTC, QStringLiteral("cmdSendRTC"), QStringLiteral("Saati Ayarla"));
    cmdReceiveRTC = button(frRTC, QStringLiteral("cmdReceiveRTC"), QStringLiteral("Saati Oku"));
    auto *rtc = new QHBoxLayout(frRTC);
    rtc->addWidget(cmdSendRTC);
    rtc->addWidget(cmdReceiveRTC);

    frLCDMessage = frame(QStringLiteral("frLCDMessage"), QStringLiteral("LCD Mesaj Görütüleme"));
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Both display lines share this builder: at most 16 characters, the same width as the LCD line
    // in the settings reply, in a fixed font so that the columns of the two lines match on screen.
    auto line = [&](const QString &name) {
        QLineEdit *edit = named(new QLineEdit(QStringLiteral("KORDANE TQ200IP"), frLCDMessage), name);
        edit->setMaxLength(16);
        edit->setFont(fixed);
        return edit;
    };
    lblMsg1 = named(new QLabel(QStringLiteral("1.Satır:"), frLCDMessage), QStringLiteral("lblMsg1"));
    txtMsg1 = line(QStringLiteral("txtMsg1"));
    lblMsg2 = named(new QLabel(QStringLiteral("2.Satır:"), frLCDMessage), QStringLiteral("lblMsg2"));
    txtMsg2 = line(QStringLiteral("txtMsg2"));
    lblMsgTime = named(new QLabel(QStringLiteral("Süre(sn):"), frLCDMessage),
                       QStringLiteral("lblMsgTime"));
    txtMsgTime = named(new QLineEdit(QStringLiteral("3"), frLCDMessage), QStringLiteral("txtMsgTime"));
    // Three characters are enough for 999, the longest time cmdSendMessage_Click accepts.
    txtMsgTime->setMaxLength(3);
    cmdSendMessage = button(frLCDMessage, QStringLiteral("cmdSendMessage"),
                            QStringLiteral("Mesaj Gönder"));
    auto *message = new QGridLayout(frLCDMessage);
    message->addWidget(lblMsg1, 0, 0);
    message->addWidget(txtMsg1, 0, 1);
    message->addWidget(lblMsg2, 1, 0);
    message->addWidget(txtMsg2, 1, 1);
    message->addWidget(lblMsgTime, 2, 0);
    message->addWidget(txtMsgTime, 2, 1);
    message->addWidget(cmdSendMessage, 3, 1);

    frOtherCommands = frame(QStringLiteral("frOtherCommands"), QStringLiteral("Diğer İşlemler"));
    cmdTrigRelay = button(frOtherCommands, QStringLiteral("cmdTrigRelay"),
                          QStringLiteral("Kapı Rölesini Tetikle"));
    cmdTrigBell = button(frOtherCommands, QStringLiteral("cmdTrigBell"),
                         QStringLiteral("Zil Rölesini Tetikle"));
    auto *other = new QVBoxLayout(frOtherCommands);
    other->addWidget(cmdTrigRelay);
    other->addWidget(cmdTrigBell);

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(frRTC);
    layout->addWidget(frLCDMessage);
    layout->addWidget(frOtherCommands);

    cmdClearCounter = button(this, QStringLiteral("cmdClearCounter"),
                             QStringLiteral("Geçiş Hafızasını Sil"));
    cmdDeleteAllUsers = button(this, QStringLiteral("cmdDeleteAllUsers"), QStringLiteral("Cihazdan Sil"));
    cmdDeleteSingleAccessCounters = button(this, QStringLiteral("cmdDeleteSingleAccessCounters"),
                                           QStringLiteral("Sayaç  Sil"));
    cmdDeleteAllAccessCounters = button(this, QStringLiteral("cmdDeleteAllAccessCounters"),
                                        QStringLiteral("Tüm Sayaç İşlemleri"));
    // These buttons are in no layout, so when shown here they would lie over the frames. An
    // explicit hide also outlasts the showing of the parent, so the page that takes a button has
    // to show it itself.
    for (QPushButton *b : {cmdClearCounter, cmdDeleteAllUsers, cmdDeleteSingleAccessCounters,
                           cmdDeleteAllAccessCounters})
        b->hide();

    // The handlers take no argument, so the checked flag of the clicked signal is dropped.
    const std::pair<QPushButton *, void (SingleCommands::*)()> handlers[] = {
        {cmdSendRTC, &SingleCommands::cmdSendRTC_Click},
        {cmdReceiveRTC, &SingleCommands::cmdReceiveRTC_Click},
        {cmdSendMessage, &SingleCommands::cmdSendMessage_Click},
        {cmdTrigRelay, &SingleCommands::cmdTrigRelay_Click},
        {cmdTrigBell, &SingleCommands::cmdTrigBell_Click},
        {cmdClearCounter, &SingleCommands::cmdClearCounter_Click},
        {cmdDeleteAllUsers, &SingleCommands::cmdDeleteAllUsers_Click},
        {cmdDeleteSingleAccessCounters, &SingleCommands::cmdDeleteSingleAccessCounters_Click},
    };
    for (const auto &[b, handler] : handlers)
        connect(b, &QPushButton::clicked, this, handler);
}

// The flag is stored as well as applied to the buttons, because the handlers test it again when
// they run.
void SingleCommands::setFullRights(bool fullRights)
{
    m_fullRights = fullRights;
    applyRights();
}

void SingleCommands::applyRights()
{
    // cmdReceiveRTC is left out on purpose of the rule that reading the clock needs no full
    // rights.
    for (QPushButton *b : {cmdSendRTC, cmdSendMessage, cmdTrigRelay, cmdTrigBell, cmdClearCounter,
                           cmdDeleteAllUsers, cmdDeleteSingleAccessCounters})
        b->setEnabled(m_fullRights);
}

// ---- Handlers ----

// The commands that take the reader alone, with their Turkish texts.
struct SingleCommands::PlainCommand {
    // The question is stored without its question mark, which runPlain adds after translation.
    const char *question;
    const char *success;
    const char *failure; // after "Hata! "
    // The command to call on m_commands; it must return 1 for success, as confirmAndRun treats any
    // other number as failure.
    int (reader::ReaderCommands::*run)(Via, qint16);
};

using RC = reader::ReaderCommands;

// Translates each text on its own and adds the punctuation outside the translation, so a failed
// clock set reads "Hata! Saat Gönderilemedi" in Turkish. The lambda holds command by reference,
// which must therefore live until confirmAndRun returns; the callers pass static objects.
void SingleCommands::runPlain(const PlainCommand &command, qint16 device,
                              const QString &questionPrefix)
{
    confirmAndRun(questionPrefix + T(QString::fromUtf8(command.question)) + QStringLiteral("?"),
                  T(QString::fromUtf8(command.success)),
                  T(QStringLiteral("Hata")) + QStringLiteral("! ")
                      + T(QString::fromUtf8(command.failure)),
                  [this, &command, device](Via via) { return (m_commands.*command.run)(via, device); });
}

void SingleCommands::cmdSendRTC_Click()
{
    static const PlainCommand clockSet{"PC saatini cihaza göndermek istediğinizden emin misiniz",
                                       "Saat Gönderildi", "Saat Gönderilemedi",
                                       &RC::SendClock};
    // The handler is public and can be called without its button, so a disabled button alone would
    // not hold the command back.
    if (m_fullRights)
        runPlain(clockSet, pageDevice());
}

void SingleCommands::cmdReceiveRTC_Click()
{
    // A good read shows the reader's clock in lblDeviceRTC. After a failed one the label holds
    // no earlier reading, which could be taken for this reader's clock, and the failure is said.
    const qint16 device = pageDevice();
    // No question comes first, since the read changes nothing in the reader.
    const auto result =
        runOnLink([this, device](Via via) { return m_commands.ReadDeviceClock(via, device); });
    // Without a value no request was made, so the label keeps its reading; with 1 the new reading
    // is already shown. Only a read that was tried and failed goes on to clear the label.
    if (!result || *result == 1)
        return;
    m_operation.link().view().showDeviceClock(QString());
    tell(T(QStringLiteral("Hata")) + QStringLiteral("! ") + T(QStringLiteral("Saat Okunamadı")));
}

void SingleCommands::cmdSendMessage_Click()
{
    if (!m_fullRights)
        return;
    // Empty text, text that is no whole number, 2 and 1000 all end here with the message, before
    // the operator is asked anything.
    const auto seconds = NumericText::typedWhole(txtMsgTime->text(), 3, 999);
    if (!seconds) {
        tell(T(QStringLiteral("Lütfen 3-999 saniye arası bir süre giriniz")));
        txtMsgTime->setFocus();
        return;
    }
    // Text with the frame's own characters cannot reach the display.
    for (QLineEdit *line : {txtMsg1, txtMsg2}) {
        // The check stops at the first unsuitable line and puts the focus there, so the operator
        // corrects one line at a time.
        if (!reader::IsFrameSafeText(line->text())) {
            tell(T(reader::ReaderCommands::unsafeTextMessage()));
            line->setFocus();
            return;
        }
    }
    // Reader, time and both lines are copied before the question, and the lambda holds its own
    // copies, so what is sent is what stood on the page when the operator was asked. The cast to
    // qint16 loses nothing, as the time is at most 999.
    const qint16 device = pageDevice();
    const qint16 time = qint16(*seconds);
    const QString line1 = txtMsg1->text();
    const QString line2 = txtMsg2->text();
    confirmAndRun(T(QStringLiteral("LCD mesajını göndermek istediğinizden emin misiniz"))
                      + QStringLiteral("?"),
                  T(QStringLiteral("Mesaj Gönderildi")),
                  T(QStringLiteral("Hata")) + QStringLiteral("! ")
                      + T(QStringLiteral("Mesaj Gönderilemedi")),
                  [=, this](Via via) {
                      return m_commands.SendLcdMessage(via, device, line1, line2, time);
                  });
}

void SingleCommands::cmdTrigRelay_Click()
{
    static const PlainCommand doorRelay{"Kapı rölesini tetiklemek istediğinizden emin misiniz",
                                        "Kapı rölesi tetiklendi", "Kapı rölesi tetiklenemedi",
                                        &RC::TriggerRelay};
    if (m_fullRights)
        runPlain(doorRelay, pageDevice());
}

void SingleCommands::cmdTrigBell_Click()
{
    static const PlainCommand bellRelay{"Zil rölesini tetiklemek istediğinizden emin misiniz",
                                        "Zil rölesi tetiklendi", "Zil rölesi tetiklenemedi",
                                        &RC::TriggerBell};
    if (m_fullRights)
        runPlain(bellRelay, pageDevice());
}

void SingleCommands::cmdClearCounter_Click()
{
    static const PlainCommand offlineErase{
        "Offline geçiş hafızasını silmek istediğinizden emin misiniz",
        "Offline Geçiş Hafızası Silindi", "Offline Geçiş Hafızası Silinemedi",
        &RC::ClearOfflineMemory};
    if (!m_fullRights)
        return;
    // The confirmation names the reader whose records are erased.
    const qint16 device = pageDevice();
    // For reader 5 the question starts with "Cihaz No:  5 : "; the second blank is the one
    // signPlaced puts in the sign's place.
    runPlain(offlineErase, device,
             T(QStringLiteral("Cihaz No")) + QStringLiteral(": ") + signPlaced(device)
                 + QStringLiteral(" : "));
}

void SingleCommands::cmdDeleteAllUsers_Click()
{
    if (!m_fullRights)
        return;
    // The reader current when the operator confirmed is the one erased.
    const qint16 device = currentDevice();
    // The result is turned into an int because confirmAndRun compares it with 1. Unlike the plain
    // commands, the failure text here has no "Hata! " in front.
    confirmAndRun(T(QStringLiteral("Tüm kart hafızasını silmek istediğinizden emin misiniz"))
                      + QStringLiteral("?\r\n") + T(QStringLiteral("NOT")) + QStringLiteral(": ")
                      + T(QStringLiteral("Bu işlem yaklaşık 10 saniye sürecektir"))
                      + QStringLiteral("!)"),
                  T(QStringLiteral("Tüm kart hafızası silindi")) + QStringLiteral("!"),
                  T(QStringLiteral("Kart hafızası silinemedi")) + QStringLiteral("!"),
                  [this, device](Via via) { return int(m_commands.EraseAllUsers(via, device)); });
}

void SingleCommands::cmdDeleteSingleAccessCounters_Click()
{
    // Rights are tested first, so the guard does not run for an operator who may not erase. The
    // guard must run before m_users is read below, because it may settle a pending edit of the
    // current user; when none is set, the command goes on.
    if (!m_fullRights || (m_currentUserGuard && !m_currentUserGuard()))
        return;
    // No record set, a state other than 1 and an empty table all give the same message, and the
    // link is not touched.
    if (!m_users || m_users->state() != 1 || m_users->recordCount() <= 0) {
        tell(T(QStringLiteral("Kullanıcı veritabanı boş")) + QStringLiteral(", ")
             + T(QStringLiteral("Öncelikle kullanıcı girişi yapınız")) + QStringLiteral("!"));
        return;
    }
    // The user and the reader the operator confirmed are the ones the erase addresses.
    const QVariant id = m_users->bof() || m_users->eof() ? QVariant()
                                                         : m_users->value(QStringLiteral("ID"));
    const QString idText = id.toString();
    const qint16 device = currentDevice();
    const QString userText = T(QStringLiteral("Kullanıcı No")) + QStringLiteral(": ") + idText
                             + QStringLiteral(" : ");
    if (!ask(userText + T(QStringLiteral("Geçiş sayaç hafızasını silmek istediğinizden emin misiniz"))
             + QStringLiteral("?")))
        return;

    const QString deviceText = T(QStringLiteral("Cihaz")) + QStringLiteral(": ")
                               + QString::number(device) + QStringLiteral(" : ");
    // Set before runOnLink because the connection is opened inside it. For reader 5 the label
    // reads "Cihaz: 5 : Bağlantı kuruluyor..." in Turkish.
    m_operation.setStatus(deviceText + T(QStringLiteral("Bağlantı kuruluyor"))
                          + QStringLiteral("..."));
    bool isNumber = false;
    const double idValue = id.toDouble(&isNumber);
    const std::optional<qint32> user =
        !id.isNull() && isNumber ? NumericText::toInt32(idValue) : std::nullopt;
    // The question has been asked already, so this goes to runOnLink directly. Capturing by
    // reference is enough because the call runs before runOnLink returns.
    const auto result = runOnLink([&, this](Via via) {
        m_operation.setStatus(deviceText + T(QStringLiteral("Geçiş sayacı siliniyor"))
                              + QStringLiteral("... ID: ") + idText);
        // Stays 0 when the ID gave no user number, so no erase is sent and the operator gets the
        // failure text.
        int erased = 0;
        if (user)
            erased = m_commands.EraseAccessCounter(via, device, *user);
        m_operation.setStatus(QString());
        return erased;
    });
    if (!result)
        return;
    tell(userText
         + T(*result == 1 ? QStringLiteral("Bu personelin geçiş sayaç hafızası silindi")
                          : QStringLiteral("Bu personelin geçiş sayaç hafızası silinemedi"))
         + QStringLiteral("!"));
}

// ---- The common sequence ----

void SingleCommands::confirmAndRun(const QString &question, const QString &success,
                                   const QString &failure, const Call &call)
{
    // Asked before the link is claimed, so a refusal leaves the link and the busy state as they
    // were.
    if (!ask(question))
        return;
    const auto result = runOnLink(call);
    // runOnLink gave no result, so neither the success nor the failure text would be true.
    if (!result)
        return;
    // A refusal and a missing reply read alike.
    tell(*result == 1 ? success : failure);
}

// Returns no value when the link is in use or could not be opened, and otherwise the call's own
// number, 0 included. Callers must keep the two apart: only a number says that the call was made.
std::optional<int> SingleCommands::runOnLink(const Call &call)
{
    // The job is held until the function returns, so it also covers end(), and a second command
    // started meanwhile can be turned away.
    const reader::LinkJob job(m_operation.link());
    if (!job.granted()) {
        tell(T(reader::LinkJob::inUseText()));
        return std::nullopt;
    }
    // end() is called only after a begin() that succeeded; a new return between the two would
    // leave the operation open.
    if (!m_operation.begin())
        return std::nullopt;
    // via() is read after begin(), when the link is up, and handed to the call, so the commands
    // need not find the route themselves.
    const int result = call(m_operation.via());
    m_operation.end();
    return result;
}

qint16 SingleCommands::pageDevice() const
{
    // "12" gives 12, while an empty box or "40000", which is beyond 16 bits, gives 0.
    return NumericText::wholeValue16(m_page.txtOldID->text()).value_or(0);
}

qint16 SingleCommands::currentDevice() const
{
    // This can differ from pageDevice, since setCurrentDeviceId changes it without touching
    // txtOldID. The two user erases go by this number, the other commands by the one on the page.
    return m_page.currentDeviceId();
}
