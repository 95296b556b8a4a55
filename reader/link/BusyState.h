#pragma once

// The busy bracket of a reader operation: while it is on, the window that started the
// operation takes no input. The link only keeps the state; the window shows it (a disabled
// window and the hourglass cursor). Not counted: one EndBusy ends any
// number of BeginBusy calls.

namespace reader {

class BusyState {
public:
    virtual ~BusyState() = default;

    virtual void BeginBusy() { m_busy = true; }
    virtual void EndBusy() { m_busy = false; }
    bool isBusy() const { return m_busy; }

protected:
    bool m_busy = false;
};

} // namespace reader
