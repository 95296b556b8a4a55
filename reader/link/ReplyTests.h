#pragma once

// Reply tests: pure functions from a located reply to a command's result.

#include "reader/link/ReplyFrame.h"

#include <QString>

namespace reader {

// The letters after the "$" are the request's and the reader did not refuse ("E" after
// its number): 1, else 0.
int LettersOrZero(const ReplyFrame &reply);
// The letters after the "$" are the request's: 1, else -1.
int LettersOrRefused(const ReplyFrame &reply);
// The letters occur in the text, and not as a refusal ("$", letters, number, "E"): 1,
// else -1.
int LettersFound(const ReplyFrame &reply);
// The status character after the device number is "O": 1, else -1.
int StatusAccepted(const ReplyFrame &reply);
// The reader's own answer, "$" + letters + its number (the old or, on a renumbering, the new
// one): 1, else -1. A refusal ("E" after the number) is no acknowledgement.
int DeviceAcknowledged(const ReplyFrame &reply);

// "RC": the six-digit count field minus one; -1 for other letters or a field that is not
// six digits (nor followed by more) making a number above 0.
int LogCountField(const ReplyFrame &reply);
// "RP": the nine counter digits, or "ERROR" (also for a field that is short, holds
// anything but digits or runs on with more digits).
QString CounterField(const ReplyFrame &reply);
// "LL": the ten card characters, or "ERROR" (also for a number longer than ten digits).
QString LastCardField(const ReplyFrame &reply);
// "ZR": the whole text as received when the status is "O", or "ERROR".
QString WholeReplyIfAccepted(const ReplyFrame &reply);

// "UR": the request's letters followed, after the device number, by the twelve digits of
// a real date and time of day: 1; the letters with anything else there: 0, as for any
// other reply.
int DeviceClockReply(const ReplyFrame &reply);
// "UR": the reader's clock as dd/MM/20yy hh:mm:ss from the digits after the device number.
QString DeviceClockText(const ReplyFrame &reply);
// "US": the reply from the device number to the end of what was read.
QString SettingsReplyText(const ReplyFrame &reply);

} // namespace reader
