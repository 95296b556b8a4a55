/*
 * Searches received text for the reply of one reader and then cuts fields out of it by position.
 * locate() fixes the frame start once, and field() and from() add their offsets to it, so later
 * reads depend on that choice. The echo check inside locate() already reads through field(), using
 * the start just set.
 */
#include "reader/link/ReplyFrame.h"

#include "reader/link/Formatters.h"

namespace reader {

namespace {

// A short or garbled echo is not a foreign number, so locate() keeps that candidate and leaves the
// verdict to the caller.
bool isThreeDigits(const QByteArray &echo)
{
    if (echo.size() != 3)
        return false;
    for (char c : echo)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace

std::optional<ReplyFrame> ReplyFrame::locate(const QByteArray &text, ReplyLocation way,
                                             const QByteArray &letters, qint16 device,
                                             qint16 newDevice)
{
    ReplyFrame frame;
    frame.m_text = text;
    frame.m_addressedId = FormatDeviceId(device).toLatin1();
    if (newDevice >= 0)
        frame.m_newId = FormatDeviceId(newDevice).toLatin1();
    frame.m_requestLetters = letters;

    QByteArray marker;
    qsizetype markerToStart = 0; // from a marker's index to the frame's "$" offset 0
    switch (way) {
    case ReplyLocation::FirstDollar:
        marker = "$";
        break;
    case ReplyLocation::DollarAndLetters:
        marker = "$" + letters;
        break;
    case ReplyLocation::LettersAnywhere:
        marker = letters;
        // The letters sit at offset 1, so the start is one before them: "RC007" gives -1, and the
        // echo at offset 3 reads index 2, "007".
        markerToStart = -1;
        break;
    }

    // Another reader's reply is not taken: its echo is a number that is not ours.
    auto fromOtherReader = [&frame]() {
        const QByteArray echo = frame.echo();
        return isThreeDigits(echo) && !frame.echoIsAddressed();
    };

    bool anyCandidate = false;
    for (qsizetype at = text.indexOf(marker); at >= 0; at = text.indexOf(marker, at + 1)) {
        anyCandidate = true;
        frame.m_start = at + markerToStart;
        frame.m_found = true;
        if (!fromOtherReader())
            return frame;
    }
    if (anyCandidate)
        return std::nullopt;

    // No match: the start of the text stands for the "$".
    frame.m_start = -1;
    frame.m_found = false;
    // With LettersAnywhere a miss is returned with found() false instead of no value.
    if (way != ReplyLocation::LettersAnywhere && fromOtherReader())
        return std::nullopt;
    return frame;
}

QByteArray ReplyFrame::field(int offset, int width) const
{
    const qsizetype at = m_start + offset;
    // Offset 0 with start -1 has no byte to read and gives an empty field.
    if (at < 0 || width <= 0 || at >= m_text.size())
        return QByteArray();
    return m_text.mid(at, width);
}

QByteArray ReplyFrame::from(int offset) const
{
    const qsizetype at = m_start + offset;
    if (at < 0 || at >= m_text.size())
        return QByteArray();
    return m_text.mid(at);
}

} // namespace reader
