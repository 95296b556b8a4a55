/*
 * Checks, on check boxes placed by hand and one held by a layout, which captions get a smaller
 * font, how small it may become and when it grows back.
 */
#include "platform/ui/CaptionWidth.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QVBoxLayout>
#include <QWidget>

namespace {

TEST(ShrinkCaptionsToFit, AFixedPlaceTooNarrowGetsASmallerFontAndALaidOutOneIsLeft)
{
    QWidget window;
    auto *placed = new QCheckBox(QStringLiteral("Tüm Departmanlar"), &window);
    const qreal designed = placed->font().pointSizeF();
    // A tenth too narrow can be cured by a font above the three-quarter floor, while the 20 pixels
    // below cannot, so that one stops at the floor.
    placed->setGeometry(0, 0, placed->sizeHint().width() * 9 / 10, 20);
    auto *hopeless = new QCheckBox(QStringLiteral("Tüm Kart Tipleri"), &window);
    hopeless->setGeometry(0, 30, 20, 20);
    auto *roomy = new QCheckBox(QStringLiteral("Tüm"), &window);
    roomy->setGeometry(0, 60, 200, 20);
    auto *inner = new QWidget(&window);
    auto *layout = new QVBoxLayout(inner);
    auto *laidOut = new QCheckBox(QStringLiteral("Tüm Gruplar"), inner);
    layout->addWidget(laidOut);
    // Far too narrow as well: the layout, not the width, is what exempts this box.
    laidOut->resize(10, 20);

    platform::ui::ShrinkCaptionsToFit(&window);

    EXPECT_LT(placed->font().pointSizeF(), designed);
    EXPECT_LE(placed->sizeHint().width(), placed->width());
    // Never below three quarters of the designed size.
    EXPECT_GE(hopeless->font().pointSizeF(), designed * 0.75);
    EXPECT_EQ(roomy->font().pointSizeF(), designed);
    EXPECT_EQ(laidOut->font().pointSizeF(), designed);

    // Another language's shorter caption gets the designed size back.
    placed->setText(QStringLiteral("Tüm"));
    platform::ui::ShrinkCaptionsToFit(&window);
    EXPECT_EQ(placed->font().pointSizeF(), designed);
}

} // namespace
