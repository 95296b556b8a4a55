#pragma once

// A reader's record in the device table pointed at a fake reader on this machine, over TCP.

#include "suite/DeviceRec.h"

#include <QString>

namespace testsupport {

inline void setLoopbackReader(DeviceRec &rec, quint16 port)
{
    rec.Active = 1;
    rec.PortType = 1;
    DeviceRec::setText(rec.IPAddress, QStringLiteral("127.0.0.1"));
    rec.TCPPort = qint32(port);
}

} // namespace testsupport
