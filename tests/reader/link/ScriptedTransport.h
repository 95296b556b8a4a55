#pragma once

// A transport played from a script: input waiting now, input that arrives during the next
// wait, and a wait that moves the manual clock to its deadline instead of sleeping. Every
// deadline asked for is kept, so a test sees how long a command would have waited.

#include "tests/support/TestClock.h"
#include "reader/link/Transport.h"

#include <QList>

namespace linktest {

class ScriptedTransport : public reader::Transport {
public:
    explicit ScriptedTransport(testsupport::TestClock &clock) : m_clock(clock) {}

    bool readable = true;
    QByteArray input;           // waiting now
    QByteArray arrivesDuringWait; // delivered when the next wait reaches its deadline
    QList<QByteArray> sent;
    QList<qint64> waitsMs;      // each wait's length from its start to its deadline
    int purges = 0;

    qint64 bytesWaiting() override { return readable ? input.size() : -1; }
    std::optional<QByteArray> takeAll() override
    {
        if (!readable)
            return std::nullopt;
        QByteArray taken;
        taken.swap(input);
        return taken;
    }
    bool send(const QByteArray &bytes) override
    {
        sent.append(bytes);
        return readable;
    }
    void purge() override
    {
        ++purges;
        input.clear();
    }
    void waitForInput(qint64 deadlineMs) override
    {
        const qint64 wait = deadlineMs - m_clock.monotonicMs();
        waitsMs.append(wait);
        m_clock.advance(wait);
        input += arrivesDuringWait;
        arrivesDuringWait.clear();
    }

protected:
    QIODevice *device() const override { return nullptr; }

private:
    testsupport::TestClock &m_clock;
};

} // namespace linktest
