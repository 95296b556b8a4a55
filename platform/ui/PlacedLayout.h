#pragma once

class QScrollArea;
class QWidget;

namespace platform::ui {

// Windows are drawn at designed places (twips); this turns those places into grid layouts, so
// the arrangement stays (which control stands beside, above or inside which) while every row
// and column grows to what its captions need in the language shown, right to left mirrors it
// and the window can be resized. Each container without a layout gets a grid whose lines are
// the edges of its controls; a designed size is the least a control, a row or a column gets.
// Containers that already have a layout keep it; their children are looked into. Run once,
// when every control of the window stands at its place and before any control is given a
// minimum size (which would move its edges).
void LayOutByPlaces(QWidget *container);

// Puts a window's content into a scroll area, so a window larger than the screen can still
// be read whole; the area is the widget to show in the window's place for the content.
QScrollArea *ScrollWhenLarger(QWidget *content);

// Sizes a window to what its layout asks, at most the screen's free area (what does not fit
// scrolls, ScrollWhenLarger); a window already shown only grows, and one that grows is moved
// back onto the screen where its new size would reach beyond it. A maximized one stays.
void FitToScreen(QWidget *window);

// Sizes a window as it is sized before its first showing: to what its layout now asks, at
// most the screen's free area, smaller than it is too. For a window whose captions all
// changed (another language), so that it is as a start in that language shows it.
void FitToScreenAnew(QWidget *window);

// No button of a window is its default: Enter in a field presses nothing, so no button that
// changes data is pressed by a key meant for the field.
void NoDefaultButton(QWidget *window);

} // namespace platform::ui
