/*
 * Compares, sorts and pattern-matches text by one rule: every character is folded to lower case
 * and then turned into a sort weight. The two readers drop trailing blanks and hand out whole code
 * points from UTF-16 or UTF-8, and one template compares either kind. Sort keys and LIKE use the
 * same fold and weight, so a change to either function shifts order, equality, keys and patterns
 * together, and keys built before it no longer fit. No state is kept between calls.
 */
#include "platform/db/JetText.h"

#include <QChar>

#include <string>

namespace platform::db {

namespace {

// One letter per case pair; I, ı, İ and i are one letter so that both the Turkish and the
// general case pairs match.
char32_t fold(char32_t c)
{
    if (c == U'I' || c == U'\u0131' || c == U'\u0130')
        return U'i';
    return QChar::toLower(c);
}

// Sort weight of a folded character: Turkish letters right after their base letter.
char32_t weight(char32_t c)
{
    // Steps of two leave a free slot after each letter: c is 0x1004, ç 0x1005 and d 0x1006.
    auto letter = [](char32_t base) { return char32_t(0x1000 + (base - U'a') * 2); };
    if (c >= U'a' && c <= U'z')
        return letter(c);
    switch (c) {
    case U'\u00E7': return letter(U'c') + 1; // ç
    case U'\u011F': return letter(U'g') + 1; // ğ
    case U'\u00F6': return letter(U'o') + 1; // ö
    case U'\u015F': return letter(U's') + 1; // ş
    case U'\u00FC': return letter(U'u') + 1; // ü
    default: break;
    }
    // ASCII digits, blanks and signs keep their code and sort before the letters; other characters
    // start at 0x2080, above z at 0x1032, so no two folded characters share a weight.
    return c < 0x80 ? c : char32_t(0x2000 + c);
}

class Utf16Reader {
public:
    explicit Utf16Reader(QStringView s) : m_s(s)
    {
        while (!m_s.isEmpty() && m_s.back() == QLatin1Char(' '))
            m_s.chop(1);
    }
    bool atEnd() const { return m_i >= m_s.size(); }
    char32_t next()
    {
        const QChar c = m_s[m_i++];
        // An unpaired surrogate is returned as its own code unit, so malformed text still moves
        // forward.
        if (c.isHighSurrogate() && m_i < m_s.size() && m_s[m_i].isLowSurrogate())
            return QChar::surrogateToUcs4(c, m_s[m_i++]);
        return c.unicode();
    }

private:
    QStringView m_s;
    qsizetype m_i = 0;
};

class Utf8Reader {
public:
    Utf8Reader(const char *p, int len) : m_p(reinterpret_cast<const unsigned char *>(p)), m_end(m_p + len)
    {
        while (m_end > m_p && m_end[-1] == ' ')
            --m_end;
    }
    bool atEnd() const { return m_p >= m_end; }
    char32_t next()
    {
        const unsigned char b = *m_p++;
        int more = 0;
        char32_t c = b;
        if (b >= 0xF0) {
            c = b & 0x07;
            more = 3;
        } else if (b >= 0xE0) {
            c = b & 0x0F;
            more = 2;
        } else if (b >= 0xC0) {
            c = b & 0x1F;
            more = 1;
        }
        // Takes continuation bytes only while they are there: ç, bytes C3 A7, gives 0x03 << 6 |
        // 0x27 = 0xE7. A cut sequence ends early, without passing m_end or swallowing the next
        // character.
        while (more-- > 0 && m_p < m_end && (*m_p & 0xC0) == 0x80)
            c = (c << 6) | (*m_p++ & 0x3F);
        return c;
    }

private:
    // Must stay declared before m_end, whose initializer reads it.
    const unsigned char *m_p;
    const unsigned char *m_end;
};

template<class Reader>
int compareWith(Reader a, Reader b)
{
    while (!a.atEnd() && !b.atEnd()) {
        const char32_t wa = weight(fold(a.next()));
        const char32_t wb = weight(fold(b.next()));
        if (wa != wb)
            return wa < wb ? -1 : 1;
    }
    if (a.atEnd() && b.atEnd())
        return 0;
    return a.atEnd() ? -1 : 1;
}

// The reader drops trailing blanks of text and pattern alike, so LIKE ignores them too.
std::u32string folded(QStringView s)
{
    std::u32string out;
    out.reserve(size_t(s.size()));
    for (Utf16Reader r(s); !r.atEnd();)
        out.push_back(fold(r.next()));
    return out;
}

// Matches one pattern element at p[*pi] against c and advances *pi past it.
bool matchOne(const std::u32string &p, size_t *pi, char32_t c)
{
    const char32_t pc = p[*pi];
    if (pc == U'?' || pc == U'_') {
        ++*pi;
        return true;
    }
    if (pc == U'#') {
        ++*pi;
        return c >= U'0' && c <= U'9';
    }
    if (pc == U'[') {
        // Without a closing bracket the "[" falls through and is compared as a plain character.
        const size_t close = p.find(U']', *pi + 1);
        if (close != std::u32string::npos) {
            size_t i = *pi + 1;
            const bool negate = i < close && p[i] == U'!';
            if (negate)
                ++i;
            bool hit = false;
            for (; i < close; ++i) {
                // A range needs a character on both sides of the hyphen; in "[a-]" the hyphen is a
                // plain member. Limits compare by weight, so "[a-d]" takes in ç and "[a-c]" does
                // not.
                if (i + 2 < close && p[i + 1] == U'-') {
                    hit = hit || (weight(c) >= weight(p[i]) && weight(c) <= weight(p[i + 2]));
                    i += 2;
                } else {
                    hit = hit || weight(c) == weight(p[i]);
                }
            }
            *pi = close + 1;
            return hit != negate;
        }
    }
    ++*pi;
    return weight(pc) == weight(c);
}

bool isStar(char32_t c) { return c == U'*' || c == U'%'; }

} // namespace

int JetText::compare(QStringView a, QStringView b)
{
    return compareWith(Utf16Reader(a), Utf16Reader(b));
}

int JetText::compareUtf8(const char *a, int aLen, const char *b, int bLen)
{
    return compareWith(Utf8Reader(a, aLen), Utf8Reader(b, bLen));
}

QByteArray JetText::sortKeyUtf8(const char *text, int length)
{
    // Each weight in three bytes, most significant first: a text that is the start of another
    // sorts first, as in the comparison.
    QByteArray key;
    key.reserve(length * 3);
    for (Utf8Reader r(text, length); !r.atEnd();) {
        // The highest weight is 0x111FFF, so three bytes hold it; "a" becomes 00 10 00.
        const char32_t w = weight(fold(r.next()));
        key.append(char((w >> 16) & 0xFF));
        key.append(char((w >> 8) & 0xFF));
        key.append(char(w & 0xFF));
    }
    return key;
}

bool JetText::like(QStringView text, QStringView pattern)
{
    const std::u32string t = folded(text);
    const std::u32string p = folded(pattern);
    size_t pi = 0, ti = 0;
    size_t starP = std::u32string::npos, starT = 0;
    while (ti < t.size()) {
        if (pi < p.size()) {
            if (isStar(p[pi])) {
                starP = pi++;
                starT = ti;
                continue;
            }
            // matchOne moves its index even when it fails, so it works on a copy.
            size_t next = pi;
            if (matchOne(p, &next, t[ti])) {
                pi = next;
                ++ti;
                continue;
            }
        }
        if (starP == std::u32string::npos)
            return false;
        // Lets the last star take one more character and retries behind it. With "*bd" on "abcbd"
        // the first b fails at c, and the retry from the second b succeeds. Earlier stars need no
        // retry.
        pi = starP + 1;
        ti = ++starT;
    }
    // The text is used up, and only stars can match an empty rest.
    while (pi < p.size() && isStar(p[pi]))
        ++pi;
    return pi == p.size();
}

} // namespace platform::db
