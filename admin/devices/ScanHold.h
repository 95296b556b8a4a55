#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <initializer_list>

// Holds a window while a device number scan runs: every control of the window is disabled
// except the ones the scan leaves to the operator (its Cancel button and its probe label)
// and the widgets that hold them, so no other reader operation can start and send its frames
// between the probes. Controls the hold disabled are enabled again when it ends.
class ScanHold {
public:
    explicit ScanHold(std::initializer_list<QWidget *> keep);
    ~ScanHold();
    ScanHold(const ScanHold &) = delete;
    ScanHold &operator=(const ScanHold &) = delete;

private:
    QList<QPointer<QWidget>> m_disabled;
};
