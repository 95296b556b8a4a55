#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Fixed-width fields of reader frames and files.
namespace platform {

// The text cut to its first width characters, or filled with "0" in front to width.
QString cutOrZeroFill(const QString &text, int width);
// The text with blanks cut at both ends, then cut to width or filled with blanks behind.
QString cutOrBlankFill(const QString &text, int width);
// A number field of a frame: the value's digits "0"-filled in front to width. No value when
// the value is below 0 or has more digits than the width: a field never carries a sign or a
// number cut to its first digits.
std::optional<QByteArray> zeroFilledField(qint64 value, int width);

// The fields of one frame joined in order; the frame has no value when any number field did
// not fit (zeroFilledField).
class FrameFields
{
public:
    FrameFields &number(qint64 value, int width);
    FrameFields &bytes(const QByteArray &bytes);
    std::optional<QByteArray> frame() const;

private:
    QByteArray m_bytes;
    bool m_fits = true;
};

// Operator text that can go into a reader frame: none of the frame's own characters ("%",
// "$", "*", CR, LF) and no other control character.
bool IsFrameSafeText(const QString &text);
// The message that refuses such text (the Turkish key of the language lookup).
QString UnsafeTextMessage();

} // namespace platform
