#pragma once

// A reader's answer as read: the received text and the place its reply frame starts. Field
// positions count from the frame's "$" (offset 0), so the letters are at 1 and 2 and the
// echoed device number at 3..5.

#include <QByteArray>

#include <optional>

namespace reader {

// How a command finds its reply in the received text.
enum class ReplyLocation {
    FirstDollar,      // the first "$"; without one, the text's first characters stand for it
    DollarAndLetters, // the first "$" followed by the letters; without one, as above
    LettersAnywhere,  // the letters anywhere in the text
};

class ReplyFrame {
public:
    ReplyFrame() = default;

    // Finds the reply of the addressed reader. A candidate that echoes another reader's
    // three-digit number is passed over; no value when only such candidates were found.
    // newDevice, when not negative, is the number the addressed reader takes on with this
    // request; a reply echoing it is accepted too.
    static std::optional<ReplyFrame> locate(const QByteArray &text, ReplyLocation way,
                                            const QByteArray &letters, qint16 device,
                                            qint16 newDevice = -1);

    const QByteArray &text() const { return m_text; }
    // For LettersAnywhere: the letters occur in the text.
    bool found() const { return m_found; }
    // The device number text of the addressed reader ("007") and the request's letters.
    const QByteArray &addressedId() const { return m_addressedId; }
    // The echo is the addressed reader's number, or the new number it takes on.
    bool echoIsAddressed() const
    {
        return echo() == m_addressedId || (!m_newId.isEmpty() && echo() == m_newId);
    }
    const QByteArray &requestLetters() const { return m_requestLetters; }

    // width bytes from offset (counted from the "$"); fewer at the end of the text.
    QByteArray field(int offset, int width) const;
    // Everything from offset to the end of the text.
    QByteArray from(int offset) const;
    QByteArray letters() const { return field(1, 2); }
    QByteArray echo() const { return field(3, 3); }
    // The two characters after the "$" are exactly the request's letters.
    bool lettersMatch() const { return letters() == m_requestLetters; }

private:
    QByteArray m_text;
    QByteArray m_addressedId;
    QByteArray m_newId;
    QByteArray m_requestLetters;
    qsizetype m_start = -1; // index of the "$"; -1 when the text's start stands for it
    bool m_found = false;
};

} // namespace reader
