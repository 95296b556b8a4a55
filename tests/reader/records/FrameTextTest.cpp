/*
 * Checks which texts isFrameSafeText lets into a frame. Percent, dollar and star are refused
 * because frames are marked with them, and control characters are refused too; Turkish letters,
 * other punctuation and the empty text pass.
 */
#include "reader/records/FrameText.h"

#include <gtest/gtest.h>

using namespace records;

namespace {

struct TextCase {
    const char *name;
    QString text;
    bool safe;
};

// gtest finds this overload through the argument's namespace and prints the name instead of raw
// bytes.
void PrintTo(const TextCase &c, std::ostream *os) { *os << c.name; }

class FrameText : public ::testing::TestWithParam<TextCase> {};

TEST_P(FrameText, RefusesFrameAndControlCharacters)
{
    EXPECT_EQ(isFrameSafeText(GetParam().text), GetParam().safe);
}

// The lambda makes each name part of a test name, so names must be unique and hold letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(
    Texts, FrameText,
    ::testing::Values(TextCase{"turkishName", QStringLiteral("Şükrü Güneş İğdır"), true},
                      TextCase{"empty", QString(), true},
                      TextCase{"punctuation", QStringLiteral("O'Neil-Ak (2.) #1 & €"), true},
                      TextCase{"percent", QStringLiteral("50%"), false},
                      TextCase{"dollar", QStringLiteral("$TN"), false},
                      TextCase{"star", QStringLiteral("A*B"), false},
                      TextCase{"carriageReturn", QStringLiteral("Ali\r"), false},
                      TextCase{"lineFeed", QStringLiteral("Ali\nVeli"), false},
                      TextCase{"tab", QStringLiteral("Ali\tVeli"), false},
                      TextCase{"nul", QString(QChar(0)), false},
                      TextCase{"delete", QString(QChar(0x7F)), false},
                      TextCase{"c1Control", QString(QChar(0x85)), false}),
    [](const auto &info) { return std::string(info.param.name); });

} // namespace
