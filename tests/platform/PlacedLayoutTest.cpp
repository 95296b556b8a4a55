#include "platform/ui/PlacedLayout.h"
#include "platform/ui/Twips.h"
#include "tests/support/WindowFit.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QTabWidget>
#include <QTableView>
#include <QWidget>

namespace {

using platform::ui::twipsRect;

// A small window drawn at designed places: a frame holding a check box and a button side by
// side, a grid under it and a button at the foot.
struct PlacedWindow {
    QWidget window;
    QGroupBox *frame = new QGroupBox(QStringLiteral("Frame"), &window);
    QCheckBox *check = new QCheckBox(QStringLiteral("All"), frame);
    QPushButton *beside = new QPushButton(QStringLiteral("Go"), frame);
    QTableView *grid = new QTableView(&window);
    QPushButton *foot = new QPushButton(QStringLiteral("Close"), &window);

    PlacedWindow()
    {
        window.setGeometry(twipsRect(0, 0, 6000, 6000));
        frame->setGeometry(twipsRect(60, 60, 5800, 900));
        check->setGeometry(twipsRect(120, 300, 900, 300));
        beside->setGeometry(twipsRect(1100, 240, 1200, 450));
        grid->setGeometry(twipsRect(60, 1020, 5800, 3900));
        foot->setGeometry(twipsRect(4600, 5000, 1200, 450));
    }

    void show()
    {
        platform::ui::LayOutByPlaces(&window);
        window.show();
        for (int pass = 0; pass < 4; ++pass)
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    }
};

TEST(PlacedLayout, KeepsTheArrangementAndTheDesignedSizesAsTheLeast)
{
    PlacedWindow w;
    w.show();
    EXPECT_TRUE(testsupport::fixedPlaces(&w.window).isEmpty());
    EXPECT_LT(w.check->x() + w.check->width(), w.beside->x() + 1);
    EXPECT_LT(w.frame->y() + w.frame->height(), w.grid->y() + 1);
    EXPECT_LT(w.grid->y() + w.grid->height(), w.foot->y() + 1);
    EXPECT_GE(w.grid->width(), twipsRect(0, 0, 5800, 0).width());
    EXPECT_GE(w.beside->height(), twipsRect(0, 0, 0, 450).height());
    EXPECT_TRUE(testsupport::cutCaptions(&w.window).isEmpty());
}

TEST(PlacedLayout, ALongerCaptionWidensItsColumnAndMovesItsNeighbourOn)
{
    PlacedWindow w;
    w.check->setText(QStringLiteral("Every single one of the records on the list"));
    w.show();
    EXPECT_TRUE(testsupport::cutCaptions(&w.window).isEmpty())
        << testsupport::cutCaptions(&w.window).join(QLatin1Char('\n')).toStdString();
    EXPECT_GE(w.check->width(), w.check->sizeHint().width());
    EXPECT_GE(w.beside->x(), w.check->x() + w.check->width());
}

TEST(PlacedLayout, RightToLeftMirrorsTheWindow)
{
    PlacedWindow w;
    w.window.setLayoutDirection(Qt::RightToLeft);
    w.show();
    // The check box, left of the button as designed, stands right of it.
    EXPECT_GT(w.check->x(), w.beside->x());
    // The foot button, at the right as designed, stands at the left.
    EXPECT_LT(w.foot->x(), w.window.width() / 2);
}

// Lays content out by its places inside a scroll area that fills window, and sizes the window.
void placeInScrollingWindow(QWidget &window, QWidget *content)
{
    platform::ui::LayOutByPlaces(content);
    QScrollArea *area = platform::ui::ScrollWhenLarger(content);
    area->setParent(&window);
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(area);
    platform::ui::FitToScreen(&window);
}

TEST(PlacedLayout, ALargeWindowScrollsAndFitsTheScreen)
{
    QWidget window;
    // The area owns the content.
    auto *content = new QWidget;
    auto *grid = new QTableView(content);
    grid->setGeometry(twipsRect(0, 0, 40000, 30000));
    placeInScrollingWindow(window, content);
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    EXPECT_LE(window.width(), screen.width());
    EXPECT_LE(window.height(), screen.height());
    window.show();
    QCoreApplication::processEvents();
    EXPECT_GE(content->width(), twipsRect(0, 0, 40000, 0).width());
}

// Captions set on a page that is not shown (a program started in another language) count when
// the window is sized.
TEST(PlacedLayout, AWindowIsSizedForCaptionsSetOnItsHiddenPages)
{
    QWidget window;
    auto *content = new QWidget;
    auto *tabs = new QTabWidget(content);
    auto *first = new QWidget;
    auto *second = new QWidget;
    auto *caption = new QPushButton(QStringLiteral("Go"), second);
    caption->setGeometry(twipsRect(60, 60, 900, 400));
    tabs->addTab(first, QStringLiteral("One"));
    tabs->addTab(second, QStringLiteral("Two"));
    tabs->setGeometry(twipsRect(0, 0, 3000, 2000));
    placeInScrollingWindow(window, content);
    const int before = window.width();

    caption->setText(QString(40, QLatin1Char('W')));
    platform::ui::FitToScreen(&window);
    const int room = QGuiApplication::primaryScreen()->availableGeometry().width();
    EXPECT_GE(window.width(), std::min(room - 16, caption->sizeHint().width()));
    EXPECT_GT(window.width(), before);
}

// A window shown keeps the operator's size when its captions shrink; sized anew (another
// language), it is as a start with those captions sizes it, narrower too.
TEST(PlacedLayout, AWindowSizedAnewTakesTheSizeOfAStartWithItsCaptions)
{
    const auto build = [](QWidget &window, const QString &text) {
        auto *content = new QWidget;
        auto *button = new QPushButton(text, content);
        button->setObjectName(QStringLiteral("caption"));
        button->setGeometry(twipsRect(60, 60, 900, 400));
        placeInScrollingWindow(window, content);
        return button;
    };
    QWidget fresh;
    build(fresh, QStringLiteral("Go"));

    QWidget window;
    QPushButton *caption = build(window, QString(30, QLatin1Char('W')));
    window.show();
    QCoreApplication::processEvents();
    const QSize wide = window.size();
    ASSERT_GT(wide.width(), fresh.width());

    caption->setText(QStringLiteral("Go"));
    platform::ui::FitToScreen(&window);
    EXPECT_EQ(window.size(), wide);
    platform::ui::FitToScreenAnew(&window);
    EXPECT_EQ(window.size(), fresh.size());
}

} // namespace
