#pragma once

#include <QString>

// Where PassbackClient's datagrams go. The defaults are the program's own; tests give
// loopback and free ports.
namespace passback {

// The set-clock broadcast of the start routine.
struct ClockTarget {
    QString host = QStringLiteral("255.255.255.255");
    int localPort = 14011;
    int remotePort = 14011;
};

// The window's address and port boxes, which its sends use.
struct WindowTarget {
    QString host = QStringLiteral("255.255.255.255");
    int localPort = 12001;
    int remotePort = 12001;
};

} // namespace passback
