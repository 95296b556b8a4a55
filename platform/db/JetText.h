#pragma once

#include <QByteArray>
#include <QStringView>

namespace platform::db {

// Text comparison as Jet does it: letter case is ignored (Turkish letters included, and the
// dotted and dotless i are one letter), trailing blanks are ignored, and the Turkish letters
// sort right after their base letter (c ç, g ğ, o ö, s ş, u ü). Every connection registers it
// as the collation "JET" of text columns and as the LIKE operator.
class JetText {
public:
    // < 0, 0 or > 0 as a sorts before, equal to or after b.
    static int compare(QStringView a, QStringView b);
    static bool equal(QStringView a, QStringView b) { return compare(a, b) == 0; }
    // The same comparison over UTF-8 bytes (the collation callback).
    static int compareUtf8(const char *a, int aLen, const char *b, int bLen);
    // Bytes that order as the comparison does when compared byte by byte (a sort of many rows
    // computes each row's key once instead of comparing the texts again and again).
    static QByteArray sortKeyUtf8(const char *text, int length);

    // Jet's LIKE: "*" (or "%") any run of characters, "?" (or "_") one character, "#" one
    // digit, "[abc]", "[a-z]" and "[!abc]" character lists; letters compared as above.
    static bool like(QStringView text, QStringView pattern);
};

} // namespace platform::db
