/*
 * Builds the constant rows that steer CommandExchange and RunCommand: how long to wait, how many
 * bytes to await, how to drain old input and which result stands for no reply. Commands with like
 * rows go through both or acknowledged; the others spell out serialRow and tcpRow. The rows are
 * built during static initialization, so initializers in other files must not read them.
 */
#include "reader/link/CommandRows.h"

#include "reader/link/ReplyTests.h"

namespace reader::rows {

namespace {

// Defined before the rows because they are copied into them, and initialization within a file
// follows the order of definition.
const QString kEmpty;
const QString kError = QStringLiteral("ERROR");
const QString kTimeout = QStringLiteral("TIMEOUT");

// Filled by position in the rows below: {1, 23} waits up to 1 second for 23 bytes. Swapping the
// two leading ints would still compile.
struct Params {
    int timeoutSeconds;
    int awaitedBytes;
    Comparison comparison = Comparison::Strict;
    int drainPasses = 2001;
    ExtraRead extraRead = ExtraRead::None;
    ReplyLocation location = ReplyLocation::FirstDollar;
};

ExchangeRow exchange(const char *letters, DrainKind kind, const Params &p)
{
    ExchangeRow row;
    row.letters = letters;
    row.drainPasses = p.drainPasses;
    row.drainKind = kind;
    row.extraRead = p.extraRead;
    row.timeoutSeconds = p.timeoutSeconds;
    row.awaitedBytes = p.awaitedBytes;
    row.comparison = p.comparison;
    row.location = p.location;
    return row;
}

// The rows of a command whose payload starts with the reader's new number.
template <class R>
CommandRows<R> renumbering(CommandRows<R> rows)
{
    // CommandExchange then takes the new number from bytes 6 to 8 of the frame: %DS001002 gives 2,
    // passed to the reply search beside device 1.
    rows.serial.exchange.payloadNamesNewId = true;
    rows.tcp.exchange.payloadNamesNewId = true;
    return rows;
}

// initial remains the result when the device is outside 0..999 and nothing is sent; timedOut
// replaces it once the deadline passes.
template <class R>
CommandRow<R> serialRow(const char *letters, const Params &p, R initial, R timedOut,
                        R (*test)(const ReplyFrame &))
{
    return {exchange(letters, DrainKind::ReadEachPass, p), initial, timedOut, test};
}

template <class R>
CommandRow<R> tcpRow(const char *letters, const Params &p, R initial, R timedOut,
                     R (*test)(const ReplyFrame &))
{
    return {exchange(letters, DrainKind::YieldThenDiscard, p), initial, timedOut, test};
}

// A command whose two rows differ only in the drain kind.
template <class R>
CommandRows<R> both(const char *letters, const Params &p, R initial, R timedOut,
                    R (*test)(const ReplyFrame &))
{
    return {serialRow(letters, p, initial, timedOut, test),
            tcpRow(letters, p, initial, timedOut, test)};
}

// Acknowledgement with 0 for any other reply and -1 when no reply came.
CommandRows<int> acknowledged(const char *letters, int timeoutSeconds, int awaitedBytes = 9)
{
    return both(letters, {timeoutSeconds, awaitedBytes}, -1, -1, &LettersOrZero);
}

} // namespace

const CommandRows<int> SendClock = acknowledged("DR", 1);
const CommandRows<int> ReadDeviceClock = both("UR", {1, 23}, -1, -1, &DeviceClockReply);
const CommandRows<int> SendLcdMessage = acknowledged("LD", 1);
const CommandRows<int> TriggerRelay = acknowledged("DT", 1);
const CommandRows<int> TriggerBell = acknowledged("ZT", 1);

const CommandRows<int> ReadLogCount = both("RC", {1, 15}, -1, -1, &LogCountField);
const CommandRows<int> ClearOfflineMemory = acknowledged("EM", 2);
// Same letters as ClearOfflineMemory, but with a 1-second wait and another reply test.
const CommandRows<int> EraseOfflineRecords = both("EM", {1, 9}, -1, -1, &DeviceAcknowledged);
const CommandRows<int> EraseAllAccessCounters = acknowledged("ES", 15);
const CommandRows<int> EraseAccessCounter = acknowledged("EP", 7);
const CommandRows<int> WriteAccessCounter = acknowledged("WP", 7);
const CommandRows<QString> ReadAccessCounter = {
    serialRow("RP", {1, 15}, kError, kError, &CounterField),
    tcpRow("RP", {7, 15}, kError, kError, &CounterField)};
// Over TCP an unsent command gives -1 and a time-out 0; the serial row gives 0 for both.
const CommandRows<int> EraseAllUsers = {
    serialRow("EC",
              {30, 9, Comparison::Strict, 2001, ExtraRead::Discard,
               ReplyLocation::LettersAnywhere},
              0, 0, &LettersFound),
    tcpRow("EC", {30, 9, Comparison::Strict, 2001, ExtraRead::None, ReplyLocation::LettersAnywhere},
           -1, 0, &LettersFound)};

// Inclusive still waits at exactly 2000 ms and gives up after it, where Strict stops at 2000.
const CommandRows<QString> GetLastCard = {
    serialRow("LL", {2, 19, Comparison::Inclusive}, kEmpty, kTimeout, &LastCardField),
    tcpRow("LL", {2, 19, Comparison::Strict}, kEmpty, kTimeout, &LastCardField)};
const CommandRows<int> SendBellSlot = {
    serialRow("ZW",
              {2, 8, Comparison::Inclusive, 2001, ExtraRead::None,
               ReplyLocation::DollarAndLetters},
              0, 0, &StatusAccepted),
    tcpRow("ZW",
           {2, 9, Comparison::Strict, 1001, ExtraRead::None, ReplyLocation::DollarAndLetters}, 0,
           0, &StatusAccepted)};
const CommandRows<QString> ReadBellSlot = both(
    "ZR", {2, 20, Comparison::Strict, 1001, ExtraRead::None, ReplyLocation::DollarAndLetters},
    kEmpty, kTimeout, &WholeReplyIfAccepted);

// With PortCheck a failed extra read ends the exchange before the frame is sent.
const CommandRows<int> SendSettings = renumbering(CommandRows<int>{
    serialRow("DS", {2, 11, Comparison::Strict, 2001, ExtraRead::PortCheck}, 0, 0,
              &DeviceAcknowledged),
    tcpRow("DS", {2, 11, Comparison::Strict, 2001}, -1, 0, &DeviceAcknowledged)});
// The reply is not read until 150 bytes are waiting, so a shorter one ends as a time-out with 0.
const CommandRows<int> ReadSettings = {
    serialRow("US", {1, 150, Comparison::Inclusive, 2001, ExtraRead::PortCheck}, 0, 0,
              &LettersOrRefused),
    tcpRow("US", {1, 150, Comparison::Inclusive, 1001}, 0, 0, &LettersOrRefused)};

} // namespace reader::rows
