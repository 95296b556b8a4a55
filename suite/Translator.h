#pragma once

#include <QString>

#include <functional>

// The language lookup of a Turkish text, handed to a page or an operation by the window that
// owns it. Classes keep it as a member named T, so that T("...") reads as the lookup.
using Translator = std::function<QString(const QString &)>;

inline QString untranslated(const QString &text)
{
    return text;
}
