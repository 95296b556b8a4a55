#pragma once

#include <QString>

#include <functional>

// The one rule of an edit panel over the current row of a list: before an action leaves the
// row or uses it (a move of the grid, a re-read of the list, a send, a download), what the
// panel holds and the row does not is saved with the page's Save checks or, after asking,
// dropped. Nothing typed is lost without a word, and nothing unsaved is acted on.
class RowGuard {
public:
    enum class Way {
        Write, // the row is left by a move of the grid: saved without a question
        Ask,   // "<row>: Değişiklikleri Kaydetmek İstiyor musunuz?": Yes saves, No drops, Cancel stops
    };
    struct Panel {
        std::function<bool()> pending; // the panel holds what the row does not
        std::function<QString()> row;  // which row, for the question ("Kullanıcı No: 7 : ")
        std::function<bool(Way)> save; // Save's checks and the write; false after saying why
        std::function<void()> drop;    // the row shown as stored (a new row goes)
    };

    RowGuard(Panel panel, std::function<QString(const QString &)> translate);

    // True when the action may go on: nothing was pending, it was saved, or it was dropped.
    // heading: a first line of the question, naming the page when it is asked from another.
    bool settle(Way way, const QString &heading = QString()) const;

private:
    Panel m_panel;
    std::function<QString(const QString &)> m_translate;
};
