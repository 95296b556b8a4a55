#pragma once

// One reader's settings as the settings page edits them: the link panel and the reader
// settings, text boxes as typed, option groups as the chosen position (-1 none), check boxes
// as ticked or not. The page only shows and reads this value; the rules that carry it to and
// from the device record, the reader's "US" reply and the "DS" request are pure functions.

#include "suite/DeviceRec.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <array>
#include <functional>
#include <optional>

class Devices;

struct ReaderSettings {
    // Link panel.
    bool Active = false;          // chkCihazAktif
    int PortNumberIndex = 0;      // cmbPortNumber position (COM port - 1)
    int ParityIndex = 0;          // cmbParity position
    int PortType = 0;             // opsPortType: 0 "RS232/485", 1 "TCP/IP"
    QString IPAddress;            // txtIP
    QString TCPPort;              // txtPort

    // Reader settings.
    QString OldID;                // txtOldID
    QString NewID;                // txtNewID
    QString RelayTime;            // txtRelayTime
    int OfflineRecordType = 0;    // opsOfflineRecordType: 0 "Giriş", 1 "Çıkış"
    int AllCardsMode = 0;         // opsAllCardsMode
    int RunMode = 0;              // opsRunMode
    int AccessMode = 0;           // opsAccessMode
    QString SameUserBlock;        // txtSameUserBlock
    int SameUserBlockType = 0;    // opsSameUserBlockType
    int SubReaderType = 0;        // opsSubReaderType
    QString LCDLine1;             // txtLCDLine1
    std::array<QString, 4> GateWayAddress;
    std::array<QString, 4> LocalIPAddress;
    std::array<QString, 4> LocalSubnetMask;
    QString LocalTCPPort;
    bool KeypadActive = false;
    QString MenuPassword;
    bool RS485SubReaderActive = false;
    bool WiegandSubReaderActive = false;
    int WIGReaderType = 0;
    bool MIFARESubReaderActive = false;
    int MIFAREReaderType = 0;
    bool UDPGlobalUpdate = false;
    bool UseSingleCounter = false;
    bool CancelAccessCounterClear = false;
    bool CancelAccessCount = false;
    QString DeviceUserCount;      // lblTotalPersonelDevice

    bool operator==(const ReaderSettings &) const = default;
};

namespace ReaderSettingsRules {

// The lists of the link panel: ports "1".."16", parities "Yok", "Tek", "Çift".
constexpr int PortNumberCount = 16;
constexpr int ParityCount = 3;

// A record field whose value lies outside what its control accepts (a damaged Config.cfg):
// the control shows its default instead and is marked. The value is the record's own.
enum class RecordField {
    PortNumberIndex, ParityIndex, TCPPort, RelayTime, SameUserBlock, GateWayAddress,
    LocalIPAddress, LocalSubnetMask, LocalTCPPort, MenuPassword
};
struct ReplacedValue {
    RecordField field;
    int index = 0; // the octet of an address
    qint32 value = 0;
    bool operator==(const ReplacedValue &) const = default;
};
using ReplacedValues = QList<ReplacedValue>;

// The record into the page (ShowDeviceSettings): every field but the reader numbers and the
// count, which keep their text. A value outside its control's range shows the control's
// default and is listed; an option the page has not got leaves that control as it was.
ReplacedValues showRecord(ReaderSettings &page, const DeviceRec &rec);
// A save the operator did not ask for (shutdown, after a reader's settings were read) keeps
// the record's own values of the replaced fields: the defaults shown never reach the file.
void keepReplaced(DeviceRec &rec, const ReplacedValues &replaced);

// The page into the record by the save rules. A value that does not fit its field leaves the
// field as it was; four rules also put their replacement back into the page (a blank or "0"
// address, a port that is no number or 0, a relay time outside 1..29, a menu password that
// is no number up to 99999999).
void saveRecord(ReaderSettings &page, DeviceRec &rec, const QString &defaultAddress);

// How far a "US" reply is read: the whole settings, or up to the reader's TCP port (the
// device number scan).
enum class ReplyExtent { Whole = 95, UpToLocalTcpPort = 76 };

// The "US" reply (the text from the reader's number on) read into the page by the read
// rules. No value when the reply is not a settings block: shorter than the extent, or a
// character other than a digit in the number fields up to the extent (reader number, relay
// time to sub-reader type, the addresses and the reader's port; for the whole block also
// the keypad flag, the menu password and the sub-reader options). The page's other fields
// stay.
std::optional<ReaderSettings> parseSettingsReply(const QString &reply, ReplyExtent extent,
                                                 const ReaderSettings &shown);

// The pass type a page's option pair stands for: 1 entry, 2 exit.
qint16 passType(const ReaderSettings &page);

// The 142-character settings block of a "DS" request: the reader settings of settings, the
// number the reader is to take and the count of users, in wire order. Empty when a number
// does not fit its field (below 0, or more digits than the field has): nothing is cut.
QByteArray SettingsBlock(const DeviceRec &settings, qint16 newId, qint16 userCount);

// What a settings send puts into its request.
struct SettingsSend {
    qint16 OldID = 0;
    qint16 NewID = 0;
    qint16 UserCount = 0;
    DeviceRec settings; // the reader settings; the link fields are not used
    QByteArray block() const { return SettingsBlock(settings, NewID, UserCount); }
};

// The page controls a check can refuse.
enum class Field { OldID, NewID, RelayTime, SameUserBlock, LCDLine1, MenuPassword };

struct Refusal {
    std::optional<Field> field; // where the focus goes; none for an inactive reader
    QString message;
};

// The checks before a send, in their order. A refusal is the first failed check with its
// message (pieces through translate); otherwise send holds the request's values. passType
// is set once the checks have reached the pass type, also when a later check refuses.
// convertible is false when an address octet or the reader's port is no 16-bit number:
// then no request may go out.
struct SendCheck {
    std::optional<Refusal> refusal;
    std::optional<qint16> passType;
    SettingsSend send;
    bool convertible = false;
};
using Translate = std::function<QString(const QString &)>;
SendCheck checkForSend(const ReaderSettings &page, const Devices &devices, int userRows,
                       const Translate &translate);

} // namespace ReaderSettingsRules
