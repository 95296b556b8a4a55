/*
 * Reads rows from a source once and packs each into memory blocks, so that later passes are served
 * without the source. During the first pass first() and next() step the source and hand its
 * current row to keepCurrent(), while value() still answers from the source. Once the source
 * reports its end, m_kept turns true; from then on m_at (row number) and m_place (where its bytes
 * start) move together, and value() unpacks a row on demand. Until that end is reached seek()
 * refuses. keepCurrent(), after() and decode() share one byte layout and must change together.
 */
#include "admin/records/reports/KeptReportRows.h"

#include <QDataStream>
#include <QIODevice>

#include <cstring>

namespace {

// How a kept value is written: a tag, then its bytes.
enum KeptTag : char {
    KeptNull = 'N',
    KeptInt = 'I',    // zigzag number
    KeptLong = 'L',   // zigzag number
    KeptMoment = 'D', // the 14 digits of "yyyy-MM-dd HH:mm:ss" as a number
    KeptRepeated = 'R', // the number of a text kept once
    KeptText = 'S',   // length, UTF-8
    KeptDouble = 'F', // 8 bytes
    KeptOther = 'V',  // length, QDataStream
};

constexpr qsizetype BlockBytes = 1 << 20;
// A start place is remembered for one row in 32, so a seek steps over at most 31 rows.
constexpr int IndexStep = 32;
// Texts kept once: at most this many, each at most this long (in UTF-8).
constexpr int MaxTexts = 1 << 18;
constexpr qsizetype MaxRepeatedBytes = 64;

// Seven bits a byte, lowest group first, the high bit saying that more follow: 300 becomes AC 02,
// anything below 128 a single byte.
void putNumber(QByteArray &out, quint64 number)
{
    while (number >= 0x80) {
        out.append(char(number | 0x80));
        number >>= 7;
    }
    out.append(char(number));
}

// Leaves at on the byte behind the number. There is no length to stop at, so at must stand on the
// first byte of a number written by putNumber().
quint64 takeNumber(const char *in, qsizetype &at)
{
    quint64 number = 0;
    for (int shift = 0;; shift += 7) {
        const auto byte = quint8(in[at++]);
        number |= quint64(byte & 0x7f) << shift;
        if (!(byte & 0x80))
            return number;
    }
}

void skipNumber(const char *in, qsizetype &at)
{
    while (quint8(in[at++]) & 0x80) {
    }
}

// Folds the sign into the lowest bit so that small negatives stay short: 0, -1, 1, -2 become 0, 1,
// 2, 3. Unfolded, -1 would take ten bytes.
quint64 zigzag(qint64 n)
{
    return (quint64(n) << 1) ^ quint64(n >> 63);
}

qint64 unzigzag(quint64 n)
{
    return qint64(n >> 1) ^ -qint64(n & 1);
}

// The digits of a stored moment as one number, or -1 when the text is no such moment.
qint64 momentNumber(const QString &text)
{
    // Only the shape is checked, not the calendar: a month 99 passes too and still comes back
    // unchanged. "2024-03-05 07:08:09" gives 20240305070809.
    static constexpr char Shape[] = "0000-00-00 00:00:00";
    if (text.size() != 19)
        return -1;
    qint64 number = 0;
    for (int i = 0; i < 19; ++i) {
        const char16_t c = text.at(i).unicode();
        if (Shape[i] == '0') {
            if (c < u'0' || c > u'9')
                return -1;
            number = number * 10 + (c - u'0');
        } else if (c != char16_t(Shape[i])) {
            return -1;
        }
    }
    return number;
}

QString momentText(quint64 number)
{
    char text[] = "0000-00-00 00:00:00";
    // Filled from the right, so leading zeros the number has lost come back from the pattern.
    for (int i = 18; i >= 0; --i) {
        if (text[i] != '0')
            continue;
        text[i] = char('0' + number % 10);
        number /= 10;
    }
    return QString::fromLatin1(text, 19);
}

} // namespace

bool KeptReportRows::first()
{
    // A finished copy is replayed; an unfinished one is thrown away and the source read from its
    // start.
    if (m_kept)
        return seek(0);
    m_blocks.clear();
    m_marks.clear();
    m_texts.clear();
    m_textIds.clear();
    m_count = 0;
    m_width = int(m_source.columns().size());
    m_keeping = true;
    const bool any = m_source.first();
    if (any)
        keepCurrent();
    else
        m_kept = true;
    return any;
}

bool KeptReportRows::next()
{
    if (!m_kept) {
        const bool more = m_keeping && m_source.next();
        if (more) {
            keepCurrent();
        } else {
            // Set only at the source's end, so a pass broken off halfway is not taken for the
            // whole report.
            m_kept = true;
            m_keeping = false;
            // Only reading is left: the texts are found by their numbers.
            m_textIds = {};
            m_row = {};
        }
        return more;
    }
    // The position rests at m_count, where value() gives an invalid QVariant and further calls
    // keep returning false. The check also keeps after() from being followed past the last row.
    if (m_at < 0 || m_at + 1 >= m_count) {
        m_at = m_count;
        m_current.clear();
        return false;
    }
    m_place = after(m_place);
    ++m_at;
    m_current.clear();
    return true;
}

bool KeptReportRows::seek(int row)
{
    m_current.clear();
    if (!m_kept || row < 0 || row >= m_count) {
        m_at = m_kept ? m_count : -1;
        return false;
    }
    // Row 70 starts from mark 2, which is row 64, and steps over 6 rows.
    Place place = m_marks[std::size_t(row / IndexStep)];
    for (int i = 0; i < row % IndexStep; ++i)
        place = after(place);
    m_place = place;
    m_at = row;
    return true;
}

QVariant KeptReportRows::value(int column) const
{
    if (!m_kept)
        return m_source.value(column);
    if (m_at < 0 || m_at >= m_count)
        return {};
    // Rows that are only stepped over are never unpacked; an empty m_current means the current row
    // is not decoded yet.
    if (m_current.isEmpty())
        decode();
    return m_current.value(column);
}

qint64 KeptReportRows::bytes() const
{
    qint64 total = qint64(m_marks.capacity() * sizeof(Place)) + m_texts.capacity() * qint64(sizeof(QString));
    for (const QByteArray &block : m_blocks)
        total += block.capacity();
    // A text's characters and the header of its allocation.
    for (const QString &text : m_texts)
        total += text.capacity() * qint64(sizeof(QChar)) + 32;
    return total;
}

void KeptReportRows::putText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    if (utf8.size() <= MaxRepeatedBytes) {
        auto known = m_textIds.constFind(text);
        // A text's number is its index in m_texts, so it is taken before the text is appended.
        // When the list is full, texts already in it still go by number and new ones are written
        // out.
        if (known == m_textIds.cend() && m_texts.size() < MaxTexts) {
            known = m_textIds.insert(text, quint32(m_texts.size()));
            m_texts << text;
        }
        if (known != m_textIds.cend()) {
            m_row.append(KeptRepeated);
            putNumber(m_row, *known);
            return;
        }
    }
    m_row.append(KeptText);
    // The length counts UTF-8 bytes, not characters, as the readers advance by bytes.
    putNumber(m_row, quint64(utf8.size()));
    m_row.append(utf8);
}

void KeptReportRows::keepCurrent()
{
    // Emptied, its room kept for the next row.
    m_row.resize(0);
    for (int i = 0; i < m_width; ++i) {
        const QVariant value = m_source.value(i);
        const int type = value.typeId();
        // A null is kept without its type and reads back as an invalid QVariant.
        if (value.isNull()) {
            m_row.append(KeptNull);
        } else if (type == QMetaType::Int || type == QMetaType::LongLong) {
            // Both are written alike; the tag alone brings back the same integer type.
            m_row.append(type == QMetaType::Int ? KeptInt : KeptLong);
            putNumber(m_row, zigzag(value.toLongLong()));
        } else if (type == QMetaType::QString) {
            const QString text = value.toString();
            // Tried before the list of texts: a present-day moment takes 8 bytes with its tag, and
            // mostly unique times do not fill that list.
            const qint64 moment = momentNumber(text);
            if (moment >= 0) {
                m_row.append(KeptMoment);
                putNumber(m_row, quint64(moment));
            } else {
                putText(text);
            }
        } else if (type == QMetaType::Double) {
            const double number = value.toDouble();
            char bytes[sizeof number];
            std::memcpy(bytes, &number, sizeof number);
            m_row.append(KeptDouble);
            m_row.append(bytes, sizeof bytes);
        } else {
            QByteArray data;
            QDataStream out(&data, QIODevice::WriteOnly);
            out << value;
            m_row.append(KeptOther);
            putNumber(m_row, quint64(data.size()));
            m_row.append(data);
        }
    }
    // Rows are kept whole in blocks reserved once.
    if (m_blocks.empty() || m_blocks.back().size() + m_row.size() > m_blocks.back().capacity()) {
        m_blocks.emplace_back();
        // A row larger than a block gets one of its own size, so the append below never has to
        // grow a block.
        m_blocks.back().reserve(std::max(BlockBytes, m_row.size()));
    }
    // Marked before the append, while the block's size is still the row's start.
    if (m_count % IndexStep == 0)
        m_marks.push_back({int(m_blocks.size() - 1), m_blocks.back().size()});
    m_blocks.back().append(m_row);
    ++m_count;
}

// Finds the next row's start by hopping over the values, without building any of them.
KeptReportRows::Place KeptReportRows::after(Place row) const
{
    const QByteArray &block = m_blocks[std::size_t(row.block)];
    const char *in = block.constData();
    qsizetype at = row.at;
    for (int i = 0; i < m_width; ++i) {
        switch (in[at++]) {
        case KeptInt:
        case KeptLong:
        case KeptMoment:
        case KeptRepeated:
            skipNumber(in, at);
            break;
        case KeptText:
        case KeptOther: {
            const auto size = qsizetype(takeNumber(in, at));
            at += size;
            break;
        }
        case KeptDouble:
            at += qsizetype(sizeof(double));
            break;
        // A null has no bytes behind its tag.
        default:
            break;
        }
    }
    // A row ending with its block is followed by one at the start of the next block, since rows
    // are not split.
    if (at >= block.size())
        return {row.block + 1, 0};
    return {row.block, at};
}

void KeptReportRows::decode() const
{
    // Counts the rows unpacked. Values are appended, so m_current must be empty on entry.
    ++m_readBack;
    const char *in = m_blocks[std::size_t(m_place.block)].constData();
    qsizetype at = m_place.at;
    m_current.reserve(m_width);
    for (int i = 0; i < m_width; ++i) {
        const char tag = in[at++];
        switch (tag) {
        case KeptNull:
            m_current << QVariant();
            break;
        case KeptInt:
            m_current << QVariant(int(unzigzag(takeNumber(in, at))));
            break;
        case KeptLong:
            m_current << QVariant(unzigzag(takeNumber(in, at)));
            break;
        case KeptMoment:
            m_current << QVariant(momentText(takeNumber(in, at)));
            break;
        case KeptRepeated:
            m_current << QVariant(m_texts.at(qsizetype(takeNumber(in, at))));
            break;
        case KeptText: {
            const auto size = qsizetype(takeNumber(in, at));
            m_current << QVariant(QString::fromUtf8(in + at, size));
            at += size;
            break;
        }
        case KeptDouble: {
            double number = 0;
            std::memcpy(&number, in + at, sizeof number);
            at += qsizetype(sizeof number);
            m_current << QVariant(number);
            break;
        }
        default: {
            const auto size = qsizetype(takeNumber(in, at));
            QVariant value;
            // The stream reads straight from the block without copying, which holds because the
            // value is taken out before the block can change.
            QDataStream data(QByteArray::fromRawData(in + at, size));
            data >> value;
            at += size;
            m_current << value;
            break;
        }
        }
    }
}
