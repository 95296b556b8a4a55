#pragma once

#include <QTableView>

namespace platform::ui {

// A grid that asks for the width of all its columns (and its row header and scroll bar): a
// window sized for what it asks shows every column whole where the screen has the room, in
// either direction; with less room it scrolls sideways as any grid. A column that widens to
// the rows it comes to show grows its window too, as far as the screen allows (after the paint
// that widened it). Its least width and its height are a grid's own.
//
// A grid of dates never hides them for want of room: where its columns are wider than it
// shows, its columns of text give way first (FitTextColumnsToRoom), and where their captions
// alone are too wide, the grid at its first showing and at new rows is scrolled sideways so
// that its dates show whole, until the operator scrolls it himself. A column the operator
// sizes is left as he sizes it.
class WholeColumnsGrid : public QTableView {
public:
    explicit WholeColumnsGrid(QWidget *parent = nullptr);

    QSize sizeHint() const override;
    void setModel(QAbstractItemModel *model) override;

    // The width that shows every column whole.
    int wholeColumnsWidth() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    // After the events of this pass: the window grown for the columns (when asked), then the
    // dates kept in view.
    void fitLater(bool grow);
    void keepDatesInView();
    // What the vertical scroll bar takes beside the columns, as the style lays it out.
    int verticalBarRoom() const;

    // The operator holds the header (sizing a column).
    bool m_columnsHeld = false;
    bool m_fitAsked = false;
    bool m_growAsked = false;
    // The dates are scrolled into view at the next fit.
    bool m_datesToView = true;
    QMetaObject::Connection m_modelReset;
};

} // namespace platform::ui
