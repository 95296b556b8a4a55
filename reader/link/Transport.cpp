#include "reader/link/Transport.h"

#include "reader/link/EventWait.h"

#include <QIODevice>

namespace reader {

void Transport::waitForInput(qint64 deadlineMs)
{
    EventWait wait;
    QIODevice *io = device();
    wait.wakeOn(io, &QIODevice::readyRead);
    wait.wakeOn(io, &QIODevice::aboutToClose);
    wait.until(deadlineMs);
}

} // namespace reader
