#include "platform/ui/FlowLayout.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPushButton>
#include <QWidget>

#include <array>

namespace {

// Three buttons in a flow, in a widget of the given width.
struct Row {
    QWidget box;
    platform::ui::FlowLayout *flow = new platform::ui::FlowLayout(&box);
    std::array<QPushButton *, 3> buttons{new QPushButton(QStringLiteral("Kayıt Sayısı Oku")),
                                        new QPushButton(QStringLiteral("Geçiş Verilerini Al - Kaydet")),
                                        new QPushButton(QStringLiteral("Dosyayı Aç"))};

    Row()
    {
        flow->setContentsMargins(0, 0, 0, 0);
        flow->setSpacing(4);
        for (QPushButton *b : buttons)
            flow->addWidget(b);
    }

    void layOut(int width, Qt::LayoutDirection direction)
    {
        box.setLayoutDirection(direction);
        box.resize(width, flow->heightForWidth(width));
        box.show();
        for (int pass = 0; pass < 4; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
    int rowWidth() const { return flow->sizeHint().width(); }
};

struct FlowCase {
    const char *name;
    bool narrow;
    Qt::LayoutDirection direction;
};

class FlowRows : public ::testing::TestWithParam<FlowCase> {};

// One row where the room holds it, further rows where it does not; every button keeps the
// width its caption asks, stands whole inside the room, none covers another, and right to
// left the first stands at the right.
TEST_P(FlowRows, KeepEveryButtonWholeAndGoOnInARowBelow)
{
    Row row;
    const int width = GetParam().narrow ? row.rowWidth() - 40 : row.rowWidth() + 40;
    row.layOut(width, GetParam().direction);
    QList<QRect> places;
    for (QPushButton *b : row.buttons) {
        EXPECT_EQ(b->width(), b->sizeHint().width()) << b->text().toStdString();
        EXPECT_TRUE(row.box.rect().contains(b->geometry())) << b->text().toStdString();
        places << b->geometry();
    }
    for (qsizetype i = 0; i < places.size(); ++i)
        for (qsizetype j = i + 1; j < places.size(); ++j)
            EXPECT_FALSE(places[i].intersects(places[j]));
    EXPECT_EQ(places[2].y() > places[0].y(), GetParam().narrow);
    if (GetParam().direction == Qt::RightToLeft)
        EXPECT_EQ(places[0].right(), row.box.rect().right());
    else
        EXPECT_EQ(places[0].left(), 0);
    // Its least width is the widest button's.
    int widest = 0;
    for (QPushButton *b : row.buttons)
        widest = qMax(widest, b->sizeHint().width());
    EXPECT_EQ(row.flow->minimumSize().width(), widest);
}

INSTANTIATE_TEST_SUITE_P(Rooms, FlowRows,
                         ::testing::Values(FlowCase{"WideLeftToRight", false, Qt::LeftToRight},
                                           FlowCase{"NarrowLeftToRight", true, Qt::LeftToRight},
                                           FlowCase{"WideRightToLeft", false, Qt::RightToLeft},
                                           FlowCase{"NarrowRightToLeft", true, Qt::RightToLeft}),
                         [](const auto &info) { return std::string(info.param.name); });

} // namespace
