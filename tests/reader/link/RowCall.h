#pragma once

// Runs one command row on a scripted transport and gives its result as text.

#include "ScriptedTransport.h"

#include "reader/link/CommandExchange.h"
#include "reader/link/CommandRows.h"

#include <functional>

namespace linktest {

using RowCall = std::function<QString(ScriptedTransport &)>;

inline QString rowResultText(int value) { return QString::number(value); }
inline QString rowResultText(const QString &value) { return value; }

template <class R>
RowCall onRow(const reader::CommandRow<R> &row, qint16 device = 1,
              const QByteArray &payload = QByteArray())
{
    return [&row, device, payload](ScriptedTransport &t) {
        return rowResultText(reader::RunCommand(t, row, device, payload));
    };
}

} // namespace linktest
