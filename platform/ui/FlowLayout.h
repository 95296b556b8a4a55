#pragma once

#include <QLayout>
#include <QList>

namespace platform::ui {

// A row of controls (buttons) that goes on in a second row, and further, where the room
// the window gives it is narrower than the row: it asks for one row, and needs only the
// widest control, so a language with long captions keeps every control whole in a window
// that fits the screen. Each control keeps the width its caption asks; right to left
// mirrors it.
class FlowLayout : public QLayout {
public:
    explicit FlowLayout(QWidget *parent = nullptr);
    ~FlowLayout() override;

    // A control at place index of the row (an index past the end: at its end).
    void insertWidget(int index, QWidget *widget);

    void addItem(QLayoutItem *item) override;
    int count() const override;
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override;
    bool hasHeightForWidth() const override;
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    void setGeometry(const QRect &rect) override;

private:
    // Places the items in rect (only measures with place false); the height they take.
    int arrange(const QRect &rect, bool place) const;

    QList<QLayoutItem *> m_items;
};

} // namespace platform::ui
