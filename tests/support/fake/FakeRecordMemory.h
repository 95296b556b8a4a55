#pragma once

// The user and group memories of the fake readers: "NC" stores a user record, "UC" reads it
// back, "DC" deletes it, "MU" keeps the user count; "TN" stores a group record, "TS" reads
// it back, "TE" erases the group memory. Records are kept byte for byte in
// FakeReaderState::users and ::groups, keyed by their number.

#include <QByteArray>

namespace testsupport {

class FakeReader;
struct FakeReaderState;

class FakeRecordMemory {
public:
    // Installs the seven handlers on fake (replacing any for the same letters).
    static void install(FakeReader &fake);

    // The count the last "MU" sent; -1 before any.
    static int userCount(const FakeReaderState &state);

    // What an empty user slot reads back as: the number and the card 4294967295.
    static QByteArray emptyUserRecord(int number);
    // What an empty group slot reads back as: the number and a block of zeros.
    static QByteArray emptyGroupRecord(int number);
};

} // namespace testsupport
