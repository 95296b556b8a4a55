#pragma once

#include <QRect>

// Window layouts are given in twips; the screen draws 15 twips a pixel.
namespace platform::ui {

constexpr int twips(int value)
{
    return value / 15;
}

inline QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twips(left), twips(top), twips(width), twips(height));
}

} // namespace platform::ui
