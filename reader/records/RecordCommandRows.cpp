/*
 * Defines, as constant data, how each record command is exchanged: its letters, draining, timeout,
 * expected reply length and the function that turns a reply into a result. Each command has a
 * serial row first and a TCP row second, and the two may differ in draining and length.
 * Acknowledged commands end in a status number; read-backs end in text, which the command class
 * evaluates afterwards.
 */
#include "reader/records/RecordCommandRows.h"

#include "reader/link/ReplyTests.h"
#include "reader/records/RecordCommands.h"

namespace records::rows {

namespace {

using reader::CommandRow;
using reader::Comparison;
using reader::DrainKind;
using reader::ExchangeRow;
using reader::ExtraRead;
using reader::ReplyFrame;
using reader::ReplyLocation;

// Returns the reply unjudged, because a row is constant and cannot know which user or group number
// was requested.
QByteArray replyText(const ReplyFrame &reply)
{
    return reply.text();
}

// The order here differs from that of ExchangeRow: extraRead comes last so that it can be
// defaulted, but is stored before the timeout. Several neighbours are plain ints, so a swap would
// compile unnoticed.
ExchangeRow row(const char *letters, int drainPasses, DrainKind drain, int timeoutSeconds,
                int awaitedBytes, Comparison comparison,
                ReplyLocation location = ReplyLocation::DollarAndLetters,
                ExtraRead extraRead = ExtraRead::None)
{
    return {letters, drainPasses, drain, extraRead, timeoutSeconds, awaitedBytes, comparison,
            location};
}

// Every pass reads and discards, or only yields (TCP input still waiting is then dropped
// after the drain, as on every transport).
constexpr DrainKind kRead = DrainKind::ReadEachPass;
constexpr DrainKind kYield = DrainKind::YieldThenDiscard;

// Acknowledgements: "O" after the device number of the "$" + letters frame.
CommandRow<int> accepted(const ExchangeRow &exchange, int initial, int timedOut)
{
    // initial and timedOut are kept apart so that silence (0) can be told from a refusal (-1)
    // where a command needs that.
    return {exchange, initial, timedOut, &reader::StatusAccepted};
}

// A timeout yields the text "TIMEOUT", since a read-back has no number to report it with.
CommandRow<QByteArray> readBack(const ExchangeRow &exchange)
{
    return {exchange, QByteArray(), ReplyTimeout, &replyText};
}

} // namespace

const reader::CommandRows<int> SendGroupRecord = {
    accepted(row(command::SendGroup, 5001, kRead, 2, 8, Comparison::Inclusive), -1, 0),
    accepted(row(command::SendGroup, 201, kYield, 2, 9, Comparison::Strict), -1, 0)};

// Both rows start from 0, unlike the group and delete rows, which start from -1.
const reader::CommandRows<int> SendUserRecord = {
    accepted(row(command::SendUser, 2001, kRead, 2, 8, Comparison::Strict), 0, 0),
    accepted(row(command::SendUser, 2001, kRead, 2, 9, Comparison::Strict), 0, 0)};

const reader::CommandRows<QByteArray> ReadUserRecord = {
    readBack(row(command::ReadUser, 2001, kRead, 2, 70, Comparison::Strict)),
    readBack(row(command::ReadUser, 2001, kYield, 2, 70, Comparison::Strict))};

const reader::CommandRows<int> DeleteUser = {
    accepted(row(command::DeleteUser, 2001, kRead, 2, 9, Comparison::Strict), -1, 0),
    accepted(row(command::DeleteUser, 2001, kYield, 2, 9, Comparison::Strict), -1, 0)};

// The timeout value is -1 as well, so callers cannot tell a silent reader from one that refuses
// the count.
const reader::CommandRows<int> SendUserCount = {
    accepted(row(command::UserCount, 2001, kRead, 2, 9, Comparison::Strict), -1, -1),
    accepted(row(command::UserCount, 2001, kRead, 2, 9, Comparison::Strict), -1, -1)};

// The 29 bytes match a whole reply: 6 characters up to the data, 21 of record and the closing
// "**". A change to GroupRecordSize has to be carried over here.
const reader::CommandRows<QByteArray> ReceiveGroupRecord = {
    readBack(row(command::ReadGroup, 2001, kRead, 2, 29, Comparison::Inclusive)),
    readBack(row(command::ReadGroup, 2001, kYield, 2, 29, Comparison::Inclusive))};

// The erase is known by its letters anywhere in the reply, whatever its status.
const reader::CommandRows<int> EraseGroupMemory = {
    {row(command::EraseGroups, 2001, kRead, 10, 9, Comparison::Strict,
         ReplyLocation::LettersAnywhere, ExtraRead::Discard),
     0, 0, &reader::LettersFound},
    {row(command::EraseGroups, 2001, kYield, 10, 9, Comparison::Strict,
         ReplyLocation::LettersAnywhere),
     -1, 0, &reader::LettersFound}};

} // namespace records::rows
