#pragma once

#include <QString>

#include <functional>

// The language lookup of a free text, handed in by the window that owns the page.
using Translator = std::function<QString(const QString &)>;

inline QString untranslated(const QString &text)
{
    return text;
}
