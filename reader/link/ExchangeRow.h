#pragma once

// The parameters of one command's exchange, one row per procedure. The exchange routine is
// written once; a command is its row, its payload and its reply test.

#include "reader/link/ReplyFrame.h"

#include <QByteArray>

namespace reader {

// How a drain pass treats old input.
enum class DrainKind {
    ReadEachPass,     // every pass reads and discards what waits, then yields
    YieldThenDiscard, // every pass only yields; what arrived meanwhile is discarded at the end
};

// A read of the input after the drain.
enum class ExtraRead {
    None,
    Discard,   // read and discard once more; a failed read is ignored
    PortCheck, // a failed read ends the command before anything is sent
};

// Which instant still belongs to the wait.
enum class Comparison {
    Strict,    // wait while now < deadline
    Inclusive, // wait while now <= deadline
};

struct ExchangeRow {
    QByteArray letters;
    int drainPasses = 2001; // at most; the drain ends at the first pass with nothing to do
    DrainKind drainKind = DrainKind::ReadEachPass;
    ExtraRead extraRead = ExtraRead::None;
    int timeoutSeconds = 1; // T
    int awaitedBytes = 9;   // N: the wait ends once this many bytes wait
    Comparison comparison = Comparison::Strict;
    ReplyLocation location = ReplyLocation::FirstDollar;
    // The payload starts with a new reader number (a renumbering): a reply echoing it is the
    // addressed reader's too.
    bool payloadNamesNewId = false;
};

// A row with its results: the value held from the start, the value a wait without a reply
// gives, and the test that turns a located reply into the result. A transport that cannot
// be read gives the test's result for the empty text.
template <class R>
struct CommandRow {
    ExchangeRow exchange;
    R initial;
    R timedOut;
    R (*test)(const ReplyFrame &reply);
};

// The serial and the TCP row of one command.
template <class R>
struct CommandRows {
    CommandRow<R> serial;
    CommandRow<R> tcp;
};

} // namespace reader
