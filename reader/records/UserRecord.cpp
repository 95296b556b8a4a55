/*
 * Carries a user between database columns and the fixed-width record. Outward, fromColumns()
 * gathers optionals and BuildUserRecord() turns them into digits and padded names, each at its
 * place. Inward, parseUserReply() picks the record out of the reply, parseUserRecord() accepts it
 * whole or not at all, and receivedColumns() makes the values to write. Builder and parser each
 * spell out the same layout, so a change of width or order must be made in both.
 */
#include "reader/records/UserRecord.h"

#include "platform/text/Digits.h"
#include "platform/text/Cp1254.h"
#include "platform/text/FixedWidth.h"
#include "reader/link/Formatters.h"
#include "reader/records/ColumnValue.h"
#include "reader/records/FieldText.h"
#include "reader/records/RecordColumns.h"
#include "reader/records/RecordCommands.h"

namespace records {

using namespace columnNames;

namespace {

constexpr int kNameWidth = 7;
const QByteArray kNoLimit(18, '0');

// A 32-bit column read as unsigned; both codings of a card number from 2^31 on give the same.
// No value when its digits are more than the width: a number is never cut.
std::optional<QByteArray> unsigned32(const std::optional<qint64> &value, int width)
{
    if (!value || *value < -2147483648LL || *value > 4294967295LL)
        return QByteArray(width, '0');
    // The cast gives -1 as 4294967295, which fills the ten-digit card field; in the five-digit
    // user number it has too many digits and gives no value.
    return platform::zeroFilledField(static_cast<quint32>(*value), width);
}

// One byte a character: the blank-filled width is the width on the wire.
QByteArray nameField(const std::optional<QString> &name)
{
    return platform::toCp1254(reader::FormatSpacePadded(name.value_or(QString()), kNameWidth));
}

QString readName(QByteArrayView bytes)
{
    QString name = platform::fromCp1254(bytes.data(), bytes.size());
    while (name.endsWith(u' '))
        name.chop(1);
    return name;
}

// The card field: ten digits of an unsigned 32-bit number, kept in its signed coding.
std::optional<qint64> cardId(QByteArrayView digits)
{
    const auto value = field::digits(digits);
    // Ten digits can spell up to 9999999999, so the range is checked before narrowing, which would
    // otherwise wrap the value into another card's number.
    if (!value || *value > 4294967295LL)
        return std::nullopt;
    return static_cast<qint32>(static_cast<quint32>(*value));
}

} // namespace

UserFields UserFields::fromColumns(const QVariantMap &row)
{
    return fromColumns([&row](const QString &name) { return row.value(name); });
}

UserFields UserFields::fromColumns(const ColumnLookup &value)
{
    UserFields u = withoutLimit(value);
    u.limit = AccessLimitFields::fromColumns(value);
    return u;
}

// A Null text column becomes an empty optional while an empty text stays a value;
// BuildUserRecord() writes both as blanks.
UserFields UserFields::withoutLimit(const ColumnLookup &value)
{
    const auto text = [&value](const QString &name) -> std::optional<QString> {
        const QVariant v = value(name);
        return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
    };
    UserFields u;
    u.id = column::whole(value(kId));
    u.cardId = column::whole(value(kCardId));
    u.password = column::whole(value(kPassword));
    u.firstName = text(kFirstName);
    u.surname = text(kSurname);
    u.groupNumber = column::whole(value(kGroupNumber));
    return u;
}

QStringList UserFields::columnNames()
{
    return QStringList{kId, kCardId, kPassword, kFirstName, kSurname, kGroupNumber}
        + AccessLimitFields::columnNames();
}

QByteArray BuildUserRecord(const UserFields &user, bool entry, bool exit)
{
    const auto group = user.groupNumber;
    // Group 40000 fails here and is written as 001. Group 1000 passes but needs four digits, so
    // its field has no value and the whole record comes back empty.
    const bool groupFits = group && *group >= 0 && *group <= 32767;
    const auto id = unsigned32(user.id, 5);
    const auto card = unsigned32(user.cardId, 10);
    const auto password = unsigned32(user.password, 8);
    const auto groupField = groupFits ? platform::zeroFilledField(*group, 3) : QByteArray("001");
    // A group replaced by 001 also gets the eighteen zeros, so a limit block goes out only beside
    // group 000.
    const QByteArray block = groupFits && *group == PersonalGroup ? BuildAccessLimitBlock(user.limit) : kNoLimit;
    if (!id || !card || !password || !groupField || block.isEmpty())
        return {};
    // The parts start at 0, 5, 15, 23, 31 (after the blank at 30), 38, 39, 40 and 43;
    // parseUserRecord() cuts at these same offsets.
    return *id + *card + *password + nameField(user.firstName) + ' ' + nameField(user.surname)
        + (entry ? '1' : '0') + (exit ? '1' : '0') + *groupField + block;
}

std::optional<ReceivedUser> parseUserRecord(QByteArrayView record)
{
    // The exact length comes first because sliced() requires its range to lie inside the view.
    if (record.size() != UserRecordSize)
        return std::nullopt;
    ReceivedUser r;
    r.fields.id = field::digits(record.sliced(0, 5));
    r.fields.cardId = cardId(record.sliced(5, 10));
    r.fields.password = field::digits(record.sliced(15, 8));
    r.fields.firstName = readName(record.sliced(23, kNameWidth));
    r.fields.surname = readName(record.sliced(31, kNameWidth));
    r.fields.groupNumber = field::digits(record.sliced(40, 3));
    const QByteArrayView flags = record.sliced(38, 2);
    const QByteArrayView block = record.sliced(43, AccessLimitBlockSize);
    // Line noise or a frame cut into another: every number must be its digits and the names
    // hold no frame character, or nothing of the record is taken.
    if (!r.fields.id || !r.fields.cardId || !r.fields.password || !r.fields.groupNumber
        || !platform::allDigits(flags) || !IsWellFormedAccessLimitBlock(block)
        || !platform::IsFrameSafeText(*r.fields.firstName) || !platform::IsFrameSafeText(*r.fields.surname))
        return std::nullopt;
    // A digit other than 1 counts as no right: "10" is entry without exit.
    r.entry = flags.at(0) == '1';
    r.exit = flags.at(1) == '1';
    // For other groups the block is checked for form but its content is not taken, and the limit
    // stays Null.
    if (r.fields.groupNumber == PersonalGroup)
        r.fields.limit = parseAccessLimitBlock(block);
    return r;
}

std::optional<ReceivedUser> parseUserReply(QByteArrayView reply, qint16 device)
{
    return parseUserRecord(replyRecord(reply, command::ReadUser, device, UserRecordSize));
}

QVariantMap receivedColumns(const ReceivedUser &received)
{
    const UserFields &f = received.fields;
    QVariantMap columns;
    // A field without a value is left out of the map rather than entered as Null, whereas the
    // names below are entered even when missing, as empty text.
    if (f.cardId)
        columns.insert(kCardId, *f.cardId);
    if (f.password)
        columns.insert(kPassword, *f.password);
    columns.insert(kFirstName, f.firstName.value_or(QString()));
    columns.insert(kSurname, f.surname.value_or(QString()));
    if (f.groupNumber) {
        columns.insert(kGroupNumber, *f.groupNumber);
        if (*f.groupNumber == PersonalGroup)
            columns.insert(receivedColumns(f.limit));
    }
    return columns;
}

} // namespace records
