#pragma once

#include <Qt>

class Language;
class QWidget;

namespace platform::ui {

// A control whose property of this name is true keeps its caption in every language.
inline constexpr char FixedCaption[] = "fixedCaption";

// Sets the title, control, menu item and tab captions of a window from the language's ChPO
// rows: a control is keyed by its objectName, "name(i)" for an element of a control array
// (property "index") and "name.Tabs(i)" for tab i; the title is keyed "Me".
void TranslateForm(const Language &language, QWidget *window);

// Right to left for Arabic; left to right for the other languages and for an index outside
// the list, which reads as Turkish.
Qt::LayoutDirection LayoutDirectionOf(int languageIndex);

// Lays the whole program out in the direction of the current language: Qt mirrors the
// layouts, menus and tab strips of every window by itself.
void ApplyLayoutDirection(const Language &language);

} // namespace platform::ui
