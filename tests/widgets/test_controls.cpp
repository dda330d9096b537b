/*
 * Checks two widget helpers. Controls::showOnlyFrame finds children by a base name and an index,
 * shows one of them and hides the others up to a last index. TabStrip::arrange lays tab widths
 * into one or more rows, and TabStrip raises Click when a tab is selected. The helpers build
 * numbered children and read back which of them are visible.
 */
#include "widgets/Controls.h"
#include "store/Errors.h"
#include "widgets/TabStrip.h"

#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QSignalSpy>

namespace {

// Names each child with Controls::name so that Controls::element can find it again by the same
// base name and index; root owns the widgets.
QWidget *pages(QWidget &root, int count)
{
    for (int i = 0; i < count; ++i)
        Controls::named(new QWidget(&root), Controls::name(QStringLiteral("Frm_Sub"), i));
    return &root;
}

QStringList visible(QWidget &root, int count)
{
    QStringList out;
    for (int i = 0; i < count; ++i)
        if (!Controls::element(&root, QStringLiteral("Frm_Sub"), i)->isHidden())
            out << QString::number(i);
    return out;
}

TEST(ShowOnlyFrame, ShowsOneElementAndHidesTheRestUpToLast)
{
    const struct {
        int shown, last;
        QStringList expected;
    } cases[] = {
        {5, 5, {QStringLiteral("5")}},
        {0, 5, {QStringLiteral("0")}},
        // Elements after last are not touched; shown is shown even past last.
        {1, 0, {QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")}},
    };
    for (const auto &k : cases) {
        QWidget root;
        pages(root, 6);
        // Elements 0 to 3 start visible and 4 to 5 hidden, so each case shows which elements
        // showOnlyFrame touched: with shown 1 and last 0, element 0 is hidden, 1 is shown, and 2
        // to 5 keep their starting state.
        for (int i = 0; i < 6; ++i)
            Controls::element(&root, QStringLiteral("Frm_Sub"), i)->setVisible(i < 4);
        Controls::showOnlyFrame(&root, QStringLiteral("Frm_Sub"), k.shown, k.last);
        EXPECT_EQ(visible(root, 6), k.expected) << k.shown << "," << k.last;
    }
}

TEST(ShowOnlyFrame, AMissingElementIsAnErrorForTheCaller)
{
    QWidget root;
    pages(root, 3);
    // Only elements 0 to 2 exist while last is 5, and the call throws AppError instead of skipping
    // the gap.
    EXPECT_THROW(Controls::showOnlyFrame(&root, QStringLiteral("Frm_Sub"), 0, 5), AppError);
}

TEST(TabStrip, ArrangesRowsAndStretchesFullRowsToTheWidth)
{
    const QVector<int> widths = {40, 50, 60, 70};
    // One row: natural widths, even when they overflow.
    QVector<QRect> one = TabStrip::arrange(widths, 100, 20, false);
    // Unstretched tabs sit side by side from x 0, at 0, 40, 90 and 150, so the fourth runs past
    // the width of 100.
    EXPECT_EQ(one[3], QRect(150, 0, 70, 20));
    // Several rows: 40+50 | 60 | 70, each stretched to 100.
    QVector<QRect> many = TabStrip::arrange(widths, 100, 20, true);
    // A row closes when the next tab would pass 100: 40+50 is 90, and adding 60 would make 150;
    // that row of 90 is widened to 100 as 45 and 55.
    EXPECT_EQ(many[0], QRect(0, 0, 45, 20));
    EXPECT_EQ(many[1], QRect(45, 0, 55, 20));
    EXPECT_EQ(many[2], QRect(0, 20, 100, 20));
    EXPECT_EQ(many[3], QRect(0, 40, 100, 20));
}

TEST(TabStrip, CodeSelectionRaisesClickAndAClickOnTheSelectedTabDoesNot)
{
    TabStrip strip;
    strip.setCaptions({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")});
    strip.resize(300, 30);
    strip.setSelectedQuietly(1);
    QSignalSpy clicks(&strip, &TabStrip::Click);
    strip.selectTab(2);
    strip.selectTab(2);
    EXPECT_EQ(clicks.count(), 2);
    EXPECT_EQ(strip.selectedIndex(), 2);
    strip.selectTab(9);  // no such tab
    EXPECT_EQ(clicks.count(), 2);

    auto click = [&](int tab) {
        // Tabs are numbered from 1 while tabRects is indexed from 0, hence tab - 1.
        const QPoint at = strip.tabRects()[tab - 1].center();
        QMouseEvent press(QEvent::MouseButtonPress, at, strip.mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(&strip, &press);
    };
    // Clicking the already selected tab 2 raises no Click, unlike selectTab, which raised one on
    // the repeat.
    click(2);
    EXPECT_EQ(clicks.count(), 2);
    click(3);
    EXPECT_EQ(clicks.count(), 3);
    EXPECT_EQ(strip.selectedIndex(), 3);
}

}  // namespace
