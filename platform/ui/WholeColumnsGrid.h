#pragma once

#include <QTableView>

namespace platform::ui {

// A grid that asks for the width of all its columns (and its row header and scroll bar): a
// window sized for what it asks shows every column whole where the screen has the room, in
// either direction; with less room it scrolls sideways as any grid. A column that widens to
// the rows it comes to show grows its window too, as far as the screen allows (after the paint
// that widened it). Its least width and its height are a grid's own.
class WholeColumnsGrid : public QTableView {
public:
    explicit WholeColumnsGrid(QWidget *parent = nullptr);

    QSize sizeHint() const override;

    // The width that shows every column whole.
    int wholeColumnsWidth() const;

private:
    void growWindowLater();

    bool m_growAsked = false;
};

} // namespace platform::ui
