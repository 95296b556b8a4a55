#pragma once

// A scripted transport that hands over one prepared chunk per wait and moves the manual clock
// on by a step; with no chunk left a wait runs to its deadline. An endless source, when set,
// gives a chunk for every wait.

#include "ScriptedTransport.h"

#include <functional>

namespace linktest {

class ChunkTransport : public ScriptedTransport {
public:
    explicit ChunkTransport(testsupport::TestClock &clock) : ScriptedTransport(clock), m_clock(clock) {}

    QList<QByteArray> chunks;
    std::function<QByteArray()> endless;
    qint64 stepMs = 10;

    void waitForInput(qint64 deadlineMs) override
    {
        if (chunks.isEmpty() && !endless) {
            ScriptedTransport::waitForInput(deadlineMs);
            return;
        }
        input += chunks.isEmpty() ? endless() : chunks.takeFirst();
        m_clock.advance(qBound<qint64>(0, deadlineMs - m_clock.monotonicMs(), stepMs));
    }

private:
    testsupport::TestClock &m_clock;
};

} // namespace linktest
