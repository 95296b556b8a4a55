/*
 * Carries a reader's settings between the page, whose boxes hold text and whose option groups hold
 * positions, the stored device record, and the fixed-position text exchanged with the reader.
 * showRecord fills the page from a record and returns the stored values its controls could not
 * show; saveRecord goes the other way and corrects the page where a box held nothing usable.
 * keepReplaced works only after saveRecord, which would overwrite what it restores.
 * parseSettingsReply turns a reply into a page, while checkForSend validates a page into the
 * values of a request and SettingsBlock lays such values out.
 */
#include "suite/ReaderSettings.h"

#include "platform/text/Digits.h"
#include "suite/Devices.h"
#include "suite/NumericText.h"
#include "platform/text/Cp1254.h"
#include "platform/text/FixedWidth.h"

#include <cmath>
#include <limits>
#include <type_traits>

using namespace NumericText;

namespace ReaderSettingsRules {

namespace {

// An option group's position for a stored value: the value when the group has it, else 0.
int optionOf(int value, int options)
{
    // With three options 2 stays 2, while 3 and -1 both become 0.
    return value >= 0 && value < options ? value : 0;
}

// A box as a 16-bit whole number; any other text keeps the field, and the box shows it.
void storeWhole16(QString &text, qint16 &field)
{
    // With 192 in the field, a box reading "abc", "12.5" or "40000" is set back to "192" and the
    // field stays as it was.
    if (const auto value = wholeValue16(text))
        field = *value;
    else
        text = QString::number(field);
}

// Reply positions count from 1.
QString field(const QString &reply, int position, int width)
{
    // Past the end of the reply this gives a shorter or empty text and no error, so callers must
    // cope with a missing field.
    return reply.mid(position - 1, width);
}

// A value written back in decimal, without blanks or leading zeros.
QString plainDecimal(double value)
{
    // Below 1e15 a whole double is exact and fits 64 bits, so it can be written as an integer; a
    // fraction or a larger value takes the general form with 15 significant digits.
    if (value == std::trunc(value) && std::abs(value) < 1e15)
        return QString::number(qint64(value));
    return QString::number(value, 'g', 15);
}

QString valueText(const QString &reply, int position, int width)
{
    // Goes through a number to drop the padding: "005" and "  5" both show as "5".
    return plainDecimal(leadingValue(field(reply, position, width)));
}

// A one-character field: its digit, 0 when it is no digit.
int digit(const QString &reply, int position)
{
    // The size test covers a position past the end, and the range test admits only 0 to 9, so a
    // digit of another script reads as 0 too.
    const QString c = field(reply, position, 1);
    return c.size() == 1 && c.at(0) >= u'0' && c.at(0) <= u'9' ? c.at(0).digitValue() : 0;
}

using platform::allDigits;

// The number fields a settings block always carries as digits, up to the extent.
bool isSettingsBlock(const QString &reply, ReplyExtent extent)
{
    // A reply longer than the extent is accepted and the surplus ignored.
    if (reply.size() < int(extent))
        return false;
    // Positions 20 to 35 are left out because they hold the LCD line, which may be any text. The
    // rest runs from 36 to the extent, hence the width of extent - 35: an extent of 95 would check
    // 60 digits.
    return allDigits(field(reply, 1, 19)) && allDigits(field(reply, 36, int(extent) - 35));
}

// Position 0 stores 0 and any other position stores 1, so only groups of two buttons may use it.
qint16 secondChosen(int option)
{
    return option == 0 ? 0 : 1;
}

// The four octets of an address, three digits each.
platform::FrameFields &octets(platform::FrameFields &fields, const std::array<qint16, 4> &address)
{
    // An address takes twelve digits without points, the form parseSettingsReply cuts into threes
    // again. The same fields are returned so that calls can be chained.
    for (qint16 octet : address)
        fields.number(octet, 3);
    return fields;
}

// A numeric record field and the range its control accepts, with the control's default. A
// never written record holds 0 everywhere: 0 is in every range.
struct NumberField {
    RecordField field;
    qint32 low;
    qint32 high;
    // Text, because it goes straight into a box.
    const char *shownDefault;
};

// Each field passed to shownNumber needs a row here. The two list positions have none because
// shownPosition checks them against the length of their list.
constexpr NumberField kNumberFields[] = {
    {RecordField::TCPPort, 0, 32767, "5600"},   // the link's port is a 16-bit number
    {RecordField::RelayTime, 0, 30, "1"},
    {RecordField::SameUserBlock, 0, 99, "0"},
    {RecordField::GateWayAddress, 0, 255, "0"},
    {RecordField::LocalIPAddress, 0, 255, "0"},
    {RecordField::LocalSubnetMask, 0, 255, "0"},
    {RecordField::LocalTCPPort, 0, 32767, "0"},
    {RecordField::MenuPassword, 0, 99999999, "0"},
};

const NumberField &numberField(RecordField field)
{
    for (const NumberField &f : kNumberFields)
        if (f.field == field)
            return f;
    // Reached only for a field without a row, which would then be judged by the TCP port's range
    // and shown as 5600.
    return kNumberFields[0];
}

// The record's field by name and index, for reading and for putting a kept value back.
template <typename Rec, typename Visit>
void visitField(Rec &rec, RecordField field, int index, Visit visit)
{
    // index matters only for the three addresses and must be 0 to 3 there. The fields differ in
    // width, so the visitor has to be generic; a const record hands it const fields. There is no
    // default case, so a compiler can warn when a new RecordField is not handled.
    switch (field) {
    case RecordField::PortNumberIndex: visit(rec.PortNumberIndex); break;
    case RecordField::ParityIndex: visit(rec.ParityIndex); break;
    case RecordField::TCPPort: visit(rec.TCPPort); break;
    case RecordField::RelayTime: visit(rec.RelayTime); break;
    case RecordField::SameUserBlock: visit(rec.SameUserBlock); break;
    case RecordField::GateWayAddress: visit(rec.GateWayAddress[std::size_t(index)]); break;
    case RecordField::LocalIPAddress: visit(rec.LocalIPAddress[std::size_t(index)]); break;
    case RecordField::LocalSubnetMask: visit(rec.LocalSubnetMask[std::size_t(index)]); break;
    case RecordField::LocalTCPPort: visit(rec.LocalTCPPort); break;
    case RecordField::MenuPassword: visit(rec.MenuPassword); break;
    }
}

// The text a box shows for a record field: its value, or its default when out of range.
QString shownNumber(const DeviceRec &rec, RecordField field, int index, ReplacedValues &replaced)
{
    qint32 value = 0;
    visitField(rec, field, index, [&value](auto v) { value = qint32(v); });
    const NumberField &f = numberField(field);
    if (value >= f.low && value <= f.high)
        return QString::number(value);
    // The real value is noted with its place before the default is shown: a stored relay time of
    // 45 shows "1" and returns 45 in the list, so a save need not lose it.
    replaced.append({field, index, value});
    return QString::fromLatin1(f.shownDefault);
}

// A list position for a record field: the position, or the first one when out of range.
int shownPosition(qint16 value, int count, RecordField field, ReplacedValues &replaced)
{
    if (value >= 0 && value < count)
        return value;
    // The index is 0 because a list position is a single field.
    replaced.append({field, 0, value});
    return 0;
}

} // namespace

// Changes the page in place, and two choices can keep what they had, so the page passed in should
// already hold a sensible state.
ReplacedValues showRecord(ReaderSettings &p, const DeviceRec &rec)
{
    ReplacedValues replaced;
    // Only 1 counts as active, whereas the tick boxes further down are set by any value but 0.
    p.Active = rec.Active == 1;
    p.PortNumberIndex = shownPosition(rec.PortNumberIndex, PortNumberCount,
                                      RecordField::PortNumberIndex, replaced);
    p.ParityIndex = shownPosition(rec.ParityIndex, ParityCount, RecordField::ParityIndex, replaced);
    p.PortType = rec.PortType == 1 ? 1 : 0;
    p.IPAddress = trimBlanks(DeviceRec::text(rec.IPAddress));
    p.TCPPort = shownNumber(rec, RecordField::TCPPort, 0, replaced);
    // The positions run against the stored values: 1 is the first button, everything else the
    // second. passType is the way back, so a stored 2 shows as position 1 and is saved as 2 again.
    p.OfflineRecordType = rec.OfflineRecordType == 1 ? 0 : 1;
    p.RelayTime = shownNumber(rec, RecordField::RelayTime, 0, replaced);
    p.RunMode = optionOf(rec.RunMode, 3);
    p.AllCardsMode = rec.AllCardsMode != 0 ? 1 : 0;
    if (rec.AccessMode != 2) // a value the two buttons do not have keeps the choice
        p.AccessMode = rec.AccessMode == 1 ? 1 : 0;
    p.SubReaderType = rec.SubReaderType != 0 ? 1 : 0;
    p.SameUserBlock = shownNumber(rec, RecordField::SameUserBlock, 0, replaced);
    p.LCDLine1 = trimBlanks(DeviceRec::text(rec.LCDLine1));
    for (int i = 0; i < 4; ++i) {
        p.GateWayAddress[i] = shownNumber(rec, RecordField::GateWayAddress, i, replaced);
        p.LocalIPAddress[i] = shownNumber(rec, RecordField::LocalIPAddress, i, replaced);
        p.LocalSubnetMask[i] = shownNumber(rec, RecordField::LocalSubnetMask, i, replaced);
    }
    p.LocalTCPPort = shownNumber(rec, RecordField::LocalTCPPort, 0, replaced);
    p.KeypadActive = rec.KeypadActive != 0;
    p.MenuPassword = shownNumber(rec, RecordField::MenuPassword, 0, replaced);
    p.RS485SubReaderActive = rec.RS485SubReaderActive != 0;
    p.WiegandSubReaderActive = rec.WiegandSubReaderActive != 0;
    p.WIGReaderType = rec.WIGReaderType != 0 ? 1 : 0;
    p.MIFARESubReaderActive = rec.MIFARESubReaderActive != 0;
    if (rec.MIFAREReaderType != 3) // likewise for the three MIFARE buttons
        p.MIFAREReaderType = optionOf(rec.MIFAREReaderType, 3);
    p.UDPGlobalUpdate = rec.UDPGlobalUpdate != 0;
    p.UseSingleCounter = rec.UseSingleCounter != 0;
    p.CancelAccessCounterClear = rec.CancelAccessCounterClear != 0;
    p.SameUserBlockType = rec.SameUserBlockType != 0 ? 1 : 0;
    p.CancelAccessCount = rec.CancelAccessCount != 0;
    return replaced;
}

// Restores each entry it is given without looking at the page. An entry whose box the operator has
// changed since must be taken out first, or the old value replaces the new one.
void keepReplaced(DeviceRec &rec, const ReplacedValues &replaced)
{
    for (const ReplacedValue &r : replaced)
        visitField(rec, r.field, r.index, [&r](auto &field) {
            // The fields are 16 or 32 bits wide. A value returns to the kind of field it was read
            // from, so the cast loses nothing.
            field = std::remove_reference_t<decltype(field)>(r.value);
        });
}

// The page is not const: where a box is replaced by a default or by the kept field, its text is
// changed too, so that the page shows what the record now holds. Nothing is refused here, unlike
// in checkForSend.
void saveRecord(ReaderSettings &p, DeviceRec &rec, const QString &defaultAddress)
{
    rec.Active = p.Active ? 1 : 0;
    rec.PortNumberIndex = qint16(p.PortNumberIndex);
    rec.ParityIndex = qint16(p.ParityIndex);
    rec.PortType = secondChosen(p.PortType);

    // An empty box and a lone "0" both mean no address, and the default goes into the record and
    // the page alike.
    QString address = trimBlanks(p.IPAddress);
    if (address.isEmpty() || address == QLatin1String("0")) {
        address = defaultAddress;
        p.IPAddress = address;
    }
    DeviceRec::setText(rec.IPAddress, address);

    // Text that is no whole number is no port: the default port, as for 0.
    const auto port = typedWhole(p.TCPPort, std::numeric_limits<qint32>::min(),
                                 std::numeric_limits<qint32>::max());
    // The test for 0 is separate because 0 is a valid whole number but no usable port; "0", "abc"
    // and an empty box all end as 5600.
    if (port && *port != 0) {
        rec.TCPPort = qint32(*port);
    } else {
        rec.TCPPort = 5600;
        p.TCPPort = QStringLiteral("5600");
    }

    rec.OfflineRecordType = passType(p);

    if (const auto relayTime = typedWhole(p.RelayTime, 1, 29)) {
        rec.RelayTime = qint16(*relayTime);
    } else {
        rec.RelayTime = 1;
        p.RelayTime = QStringLiteral("1");
    }

    // Anything but the second or third mode, a negative position included, is stored as 0.
    rec.RunMode = qint16(p.RunMode == 1 || p.RunMode == 2 ? p.RunMode : 0);
    rec.AllCardsMode = secondChosen(p.AllCardsMode);
    rec.AccessMode = p.AccessMode == 1 ? 1 : 0;
    rec.SubReaderType = secondChosen(p.SubReaderType);
    storeWhole16(p.SameUserBlock, rec.SameUserBlock);
    // Trimmed before it is cut, so leading blanks do not use up the 16 characters.
    DeviceRec::setText(rec.LCDLine1, trimBlanks(p.LCDLine1).left(16));
    for (int i = 0; i < 4; ++i) {
        storeWhole16(p.GateWayAddress[i], rec.GateWayAddress[i]);
        storeWhole16(p.LocalIPAddress[i], rec.LocalIPAddress[i]);
        storeWhole16(p.LocalSubnetMask[i], rec.LocalSubnetMask[i]);
    }
    storeWhole16(p.LocalTCPPort, rec.LocalTCPPort);
    rec.KeypadActive = p.KeypadActive ? 1 : 0;

    // Leading zeros do not survive: "0042" is stored as 42. The box itself is rewritten only when
    // its text is refused.
    if (const auto password = typedWhole(p.MenuPassword, 0, 99999999)) {
        rec.MenuPassword = qint32(*password);
    } else {
        rec.MenuPassword = 0;
        p.MenuPassword = QStringLiteral("0");
    }

    rec.RS485SubReaderActive = p.RS485SubReaderActive ? 1 : 0;
    rec.WiegandSubReaderActive = p.WiegandSubReaderActive ? 1 : 0;
    rec.WIGReaderType = secondChosen(p.WIGReaderType);
    rec.MIFARESubReaderActive = p.MIFARESubReaderActive ? 1 : 0;
    // A negative position means no button is chosen; the record then keeps its value, such as the
    // 3 that showRecord does not show.
    if (p.MIFAREReaderType >= 0)
        rec.MIFAREReaderType = qint16(p.MIFAREReaderType);
    rec.UDPGlobalUpdate = p.UDPGlobalUpdate ? 1 : 0;
    rec.UseSingleCounter = p.UseSingleCounter ? 1 : 0;
    rec.CancelAccessCounterClear = p.CancelAccessCounterClear ? 1 : 0;
    rec.SameUserBlockType = secondChosen(p.SameUserBlockType);
    rec.CancelAccessCount = p.CancelAccessCount ? 1 : 0;
}

// Shared by saveRecord and checkForSend, so that storing and sending use the same coding;
// showRecord and parseSettingsReply hold its inverse.
qint16 passType(const ReaderSettings &page)
{
    return page.OfflineRecordType == 0 ? 1 : 2;
}

// Positions 1 to 3 hold the ID, and from 4 on the reply follows the layout of SettingsBlock
// shifted by three: the relay time opens the block and stands at 4, the port at 69 in the block
// stands at 72. A change of layout has to be made in both. Positions 7 to 9, where the block has
// the new ID, must be digits but are not read.
std::optional<ReaderSettings> parseSettingsReply(const QString &reply, ReplyExtent extent,
                                                 const ReaderSettings &shown)
{
    if (!isSettingsBlock(reply, extent))
        return std::nullopt;
    // Starts from the page as shown, so what a reply does not carry, such as the IP address and
    // TCP port of the link, stays as it is.
    ReaderSettings p = shown;
    p.NewID = valueText(reply, 1, 3);
    p.RelayTime = valueText(reply, 4, 2);
    p.OfflineRecordType = digit(reply, 6) == 1 ? 0 : 1;
    p.AllCardsMode = digit(reply, 10) == 0 ? 0 : 1;
    p.RunMode = optionOf(digit(reply, 11), 3);
    p.DeviceUserCount = valueText(reply, 12, 4);
    p.AccessMode = optionOf(digit(reply, 16), 2);
    const auto block = numericValue(field(reply, 17, 2));
    p.SameUserBlock = block && *block >= 0 && *block <= 15 ? plainDecimal(*block)
                                                           : QStringLiteral("0");
    p.SubReaderType = digit(reply, 19) == 0 ? 0 : 1;
    // Taken with its padding blanks; saveRecord trims it, and checkForSend refuses it if it is
    // blank throughout.
    p.LCDLine1 = field(reply, 20, 16);
    for (int i = 0; i < 4; ++i) {
        // Each octet is three digits on from the last: "192168001005" from position 36 gives 192,
        // 168, 1 and 5, read at 36, 39, 42 and 45.
        p.GateWayAddress[i] = valueText(reply, 36 + 3 * i, 3);
        p.LocalIPAddress[i] = valueText(reply, 48 + 3 * i, 3);
        p.LocalSubnetMask[i] = valueText(reply, 60 + 3 * i, 3);
    }
    p.LocalTCPPort = valueText(reply, 72, 5);
    // A reply of the shorter extent ends with the port at 72 to 76. Reading on would turn the
    // absent fields into zeros, so they keep the values shown.
    if (extent == ReplyExtent::UpToLocalTcpPort)
        return p;

    p.KeypadActive = digit(reply, 77) == 1;
    const QString password = field(reply, 78, 8);
    const auto passwordValue = numericValue(password);
    // The text itself is kept, not its value, so the box shows all eight digits: "00001234" stays
    // as it is, where the other number fields lose their leading zeros.
    p.MenuPassword = passwordValue && *passwordValue <= 99999999 ? password : QStringLiteral("0");
    p.RS485SubReaderActive = digit(reply, 86) == 1;
    p.WiegandSubReaderActive = digit(reply, 87) == 1;
    p.WIGReaderType = digit(reply, 88) == 0 ? 0 : 1;
    p.MIFARESubReaderActive = digit(reply, 89) == 1;
    // A digit above 2 selects the first button here, while showRecord leaves the choice alone for
    // a stored 3.
    p.MIFAREReaderType = optionOf(digit(reply, 90), 3);
    // These four tick for any digit but 0.
    p.UDPGlobalUpdate = digit(reply, 91) != 0;
    p.UseSingleCounter = digit(reply, 92) != 0;
    p.CancelAccessCounterClear = digit(reply, 93) != 0;
    p.SameUserBlockType = digit(reply, 94) == 0 ? 0 : 1;
    p.CancelAccessCount = digit(reply, 95) != 0;
    return p;
}

// Writes the values in the order and widths the reader expects: 16 digits, the 16 characters of
// the LCD line, 60 more digits and a tail of 50 zeros, 142 bytes together. Nothing separates the
// fields, so a wrong width would shift everything after it.
QByteArray SettingsBlock(const DeviceRec &v, qint16 newId, qint16 userCount)
{
    // Trimmed before it is filled up, so the text starts at the first place of the line and blanks
    // follow it. Cp1254 has one byte per character, which keeps the 16 characters at 16 bytes.
    const QString line = trimBlanks(DeviceRec::text(v.LCDLine1));
    platform::FrameFields fields;
    fields.number(v.RelayTime, 2)
        .number(v.OfflineRecordType, 1)
        .number(newId, 3)
        .number(v.AllCardsMode, 1)
        .number(v.RunMode, 1)
        .number(userCount, 4)
        .number(v.AccessMode, 1)
        .number(v.SameUserBlock, 2)
        .number(v.SubReaderType, 1)
        .bytes(platform::toCp1254(platform::cutOrBlankFill(line, 16)));
    octets(fields, v.GateWayAddress);
    octets(fields, v.LocalIPAddress);
    octets(fields, v.LocalSubnetMask);
    fields.number(v.LocalTCPPort, 5)
        .number(v.KeypadActive, 1)
        .number(v.MenuPassword, 8)
        .number(v.RS485SubReaderActive, 1)
        .number(v.WiegandSubReaderActive, 1)
        .number(v.WIGReaderType, 1)
        .number(v.MIFARESubReaderActive, 1)
        .number(v.MIFAREReaderType, 1)
        .number(v.UDPGlobalUpdate, 1)
        .number(v.UseSingleCounter, 1)
        .number(v.CancelAccessCounterClear, 1)
        .number(v.SameUserBlockType, 1)
        .number(v.CancelAccessCount, 1)
        .bytes(QByteArray(50, '0'));
    // An empty array stands for a frame that could not be built; checkForSend tests for it before
    // a request may go out.
    return fields.frame().value_or(QByteArray());
}

// Checks the boxes in a fixed order and stops at the first that fails, so the operator gets one
// message at a time, with the field it concerns. The values are gathered in check.send along the
// way and are complete only when there is no refusal. A caller has to look at refusal first and
// then at convertible, since a page can pass every check with a message and still not be sendable.
SendCheck checkForSend(const ReaderSettings &p, const Devices &devices, int userRows,
                       const Translate &translate)
{
    // The Turkish text is itself the key for the translation and is shown as it stands when no
    // translation is given.
    const auto T = [&translate](const char *text) {
        const QString turkish = QString::fromUtf8(text);
        return translate ? translate(turkish) : turkish;
    };
    SendCheck check;
    // Returns a copy of the result as filled so far, so a refusal after the NewID check also
    // carries passType.
    auto refuse = [&check](std::optional<Field> field, const QString &message) {
        check.refusal = Refusal{field, message};
        return check;
    };
    SettingsSend &send = check.send;
    DeviceRec &v = send.settings;

    // 0 is allowed for the present ID, while the new ID below must be at least 1.
    const auto oldId = wholeValueIn(p.OldID, 0, 255);
    if (!oldId)
        return refuse(Field::OldID, T("Lütfen cihazın mevcut ID'sini giriniz"));
    send.OldID = qint16(*oldId);
    const DeviceRec *rec = devices.record(send.OldID);
    // An unknown device and an inactive one get the same message. No field is named, since the
    // remedy is not in one of the boxes checked here.
    if (!rec || rec->Active != 1)
        return refuse(std::nullopt, T("Öncelikle bu cihazı aktif hale getiriniz") + QStringLiteral("."));
    const auto newId = wholeValueIn(p.NewID, 1, 255);
    if (!newId)
        return refuse(Field::NewID, T("Lütfen 1-255 arası bir ID giriniz"));
    send.NewID = qint16(*newId);

    v.OfflineRecordType = passType(p);
    check.passType = v.OfflineRecordType;
    // A group without a choice, at a negative position, is sent as its first option.
    v.RunMode = qint16(qMax(p.RunMode, 0));

    const auto relayTime = wholeValueIn(p.RelayTime, 1, 30);
    if (!relayTime)
        return refuse(Field::RelayTime, T("Lütfen 1-30 snd arası bir röle süresi giriniz"));
    v.RelayTime = qint16(*relayTime);

    const auto sameUserBlock = wholeValueIn(p.SameUserBlock, 0, 99);
    if (!sameUserBlock)
        return refuse(Field::SameUserBlock,
                      T("Lütfen geçerli bir peşpeşe aynı kartı okuma engeli süresi giriniz")
                          + QStringLiteral(", ( ") + T("0-99 arası dakika") + QStringLiteral(", 0: ")
                          + T("Engel Yok") + QStringLiteral(")"));

    if (trimBlanks(p.LCDLine1).isEmpty())
        return refuse(Field::LCDLine1, T("Lütfen LCD 1.Satır ifadesi giriniz") + QStringLiteral(" (")
                                           + T("En fazla 16 haneli") + QStringLiteral(")"));
    // The line goes into the frame as it stands.
    if (!platform::IsFrameSafeText(p.LCDLine1))
        return refuse(Field::LCDLine1, translate ? translate(platform::UnsafeTextMessage())
                                                 : platform::UnsafeTextMessage());
    // Stored with its outer blanks, which SettingsBlock trims when it builds the line.
    DeviceRec::setText(v.LCDLine1, p.LCDLine1);

    v.AllCardsMode = secondChosen(p.AllCardsMode);
    // The count has four digits on the wire: a larger table that 16 bits hold sends the most
    // the field can say rather than its first four digits.
    send.UserCount = userRows >= 0 && userRows <= 32767 ? qint16(qMin(userRows, 9999)) : 1;
    v.SameUserBlock = qint16(*sameUserBlock);
    v.AccessMode = p.AccessMode == 1 ? 1 : 0;
    v.SubReaderType = secondChosen(p.SubReaderType);
    v.KeypadActive = p.KeypadActive ? 1 : 0;

    // Both ends are allowed; 99999999 is the largest number that fits the eight digits of the
    // field.
    const auto password = wholeValueIn(p.MenuPassword, 0, 99999999);
    if (!password)
        return refuse(Field::MenuPassword,
                      T("Lütfen 0-99999999 arası 8 haneli bir menü şifresi giriniz") + QStringLiteral("!"));
    v.MenuPassword = *password;

    v.RS485SubReaderActive = p.RS485SubReaderActive ? 1 : 0;
    v.WiegandSubReaderActive = p.WiegandSubReaderActive ? 1 : 0;
    v.WIGReaderType = secondChosen(p.WIGReaderType);
    v.MIFARESubReaderActive = p.MIFARESubReaderActive ? 1 : 0;
    v.MIFAREReaderType = qint16(qMax(p.MIFAREReaderType, 0));
    v.UDPGlobalUpdate = p.UDPGlobalUpdate ? 1 : 0;
    v.UseSingleCounter = p.UseSingleCounter ? 1 : 0;
    v.CancelAccessCounterClear = p.CancelAccessCounterClear ? 1 : 0;
    v.SameUserBlockType = secondChosen(p.SameUserBlockType);
    v.CancelAccessCount = p.CancelAccessCount ? 1 : 0;

    // The address fields and the port have no check of their own: a box that is no 16-bit
    // number keeps the request from going out.
    check.convertible = true;
    // A box that fails leaves its field untouched and only clears the flag, so the loop runs on
    // and no message is produced.
    auto take = [&check](const QString &text, qint16 &field) {
        if (const auto value = wholeValue16(text))
            field = *value;
        else
            check.convertible = false;
    };
    for (int i = 0; i < 4; ++i) {
        take(p.GateWayAddress[i], v.GateWayAddress[i]);
        take(p.LocalIPAddress[i], v.LocalIPAddress[i]);
        take(p.LocalSubnetMask[i], v.LocalSubnetMask[i]);
    }
    take(p.LocalTCPPort, v.LocalTCPPort);
    // A number with a sign or more digits than its field is not cut into the request.
    if (check.convertible && send.block().isEmpty())
        check.convertible = false;
    // Without a refusal here, but convertible only if the address and port boxes were numbers and
    // the block could be built.
    return check;
}

} // namespace ReaderSettingsRules
