#pragma once

// A fault the fake reader injects into its answer to one command.

#include <QByteArray>

namespace testsupport {

struct FakeFault {
    enum Kind {
        Silence,      // no answer at all
        Refuse,       // status and data replaced by "E"
        WrongLetters, // bytes replace the letters (default: the letters in lower case)
        OtherDevice,  // the reply echoes device instead of the addressed number
        StrayBytes,   // bytes go out before the reply
        Late,         // the reply goes out delayMs after the request
        Pieces,       // the reply goes out in pieces of pieceSize bytes, delayMs apart
        Drop,         // the TCP connection is closed instead of answering (serial: silence)
        Reply,        // bytes are sent as the whole answer
    };

    Kind kind = Silence;
    QByteArray bytes;
    int device = 0;
    int delayMs = 0;
    int pieceSize = 1;
    bool onlyOnce = false; // cleared after it was applied once

    // The same fault for the next answer only.
    FakeFault once() const
    {
        FakeFault f = *this;
        f.onlyOnce = true;
        return f;
    }

    static FakeFault of(Kind kind)
    {
        FakeFault f;
        f.kind = kind;
        return f;
    }
    static FakeFault silence() { return of(Silence); }
    static FakeFault refuse() { return of(Refuse); }
    static FakeFault wrongLetters(const QByteArray &letters = QByteArray())
    {
        FakeFault f = of(WrongLetters);
        f.bytes = letters;
        return f;
    }
    static FakeFault otherDevice(int device)
    {
        FakeFault f = of(OtherDevice);
        f.device = device;
        return f;
    }
    static FakeFault strayBytes(const QByteArray &bytes)
    {
        FakeFault f = of(StrayBytes);
        f.bytes = bytes;
        return f;
    }
    static FakeFault late(int delayMs)
    {
        FakeFault f = of(Late);
        f.delayMs = delayMs;
        return f;
    }
    static FakeFault pieces(int pieceSize, int delayMs)
    {
        FakeFault f = of(Pieces);
        f.pieceSize = pieceSize;
        f.delayMs = delayMs;
        return f;
    }
    static FakeFault drop() { return of(Drop); }
    static FakeFault reply(const QByteArray &bytes)
    {
        FakeFault f = of(Reply);
        f.bytes = bytes;
        return f;
    }
};

} // namespace testsupport
