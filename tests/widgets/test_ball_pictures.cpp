// The drawn ball pictures: sizes and screen density, the colour of each set,
// the number on the ball, the two pick marks, the chosen colour of a number,
// and the ball delegate of the grids following a changed colour.

#include "store/AppState.h"
#include "widgets/BallDelegate.h"
#include "widgets/BallPictures.h"

#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QHeaderView>
#include <QImage>
#include <QPainter>
#include <QStandardItemModel>
#include <QTableView>

namespace {

using BallPictures::Mark;

// The mean colour of the opaque pixels of an image region that are not the
// white number or the light spot: the ball's own colour.
QColor bodyColour(const QImage &image, QRect region = QRect())
{
    if (region.isNull())
        region = image.rect();
    qint64 r = 0, g = 0, b = 0, n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.alpha() < 250 || c.lightness() > 200)
                continue;
            r += c.red();
            g += c.green();
            b += c.blue();
            ++n;
        }
    return n ? QColor(int(r / n), int(g / n), int(b / n)) : QColor();
}

int whitePixels(const QImage &image, QRect region)
{
    int n = 0;
    for (int y = region.top(); y <= region.bottom(); ++y)
        for (int x = region.left(); x <= region.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            n += c.alpha() > 250 && c.red() > 235 && c.green() > 235 && c.blue() > 235;
        }
    return n;
}

// Which channel leads: 'r', 'g', 'b', 'p' (red and blue, purple) or '=' (grey).
char leadingChannel(const QColor &c)
{
    const int r = c.red(), g = c.green(), b = c.blue();
    if (std::abs(r - g) < 12 && std::abs(g - b) < 12)
        return '=';
    if (r > g + 30 && b > g + 30)
        return 'p';
    if (r >= g && r >= b)
        return 'r';
    return g >= b ? 'g' : 'b';
}

TEST(BallPictures, EachSetHasItsColourAndEveryBallItsNumber)
{
    const std::vector<std::pair<int, char>> sets = {{0, 'r'}, {1, 'b'}, {2, 'g'}, {3, '='}, {4, 'p'}};
    for (const auto &[set, lead] : sets) {
        for (int number : {1, 7, 11, 37}) {
            SCOPED_TRACE(QStringLiteral("set %1 ball %2").arg(set).arg(number).toStdString());
            const QImage image = BallPictures::ball(set, number, 44).toImage();
            ASSERT_EQ(image.size(), QSize(44, 44));
            EXPECT_EQ(leadingChannel(bodyColour(image)), lead);
            // The corners lie outside the ball.
            EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
            EXPECT_EQ(image.pixelColor(43, 43).alpha(), 0);
            // The two digits, white, in the middle.
            EXPECT_GT(whitePixels(image, QRect(10, 12, 24, 20)), 20);
        }
    }
    // Different numbers are different pictures.
    EXPECT_NE(BallPictures::ball(0, 1, 22).toImage(), BallPictures::ball(0, 2, 22).toImage());
    EXPECT_EQ(BallPictures::setName(4), QStringLiteral("紫色"));
}

TEST(BallPictures, SizesFollowTheScreenDensity)
{
    struct Case {
        int size;
        qreal dpr;
        QSize pixels;
    };
    for (const Case &c : std::vector<Case>{{22, 1.0, {22, 22}}, {22, 2.0, {44, 44}}, {22, 1.5, {33, 33}}, {30, 1.25, {38, 38}}}) {
        SCOPED_TRACE(c.dpr);
        const QPixmap p = BallPictures::ball(1, 5, c.size, c.dpr);
        EXPECT_EQ(p.size(), c.pixels);
        EXPECT_DOUBLE_EQ(p.devicePixelRatio(), c.dpr);
        EXPECT_EQ(p.deviceIndependentSize().toSize(), QSize(c.size, c.size));
    }
    // Drawn for the density, not scaled up: the double-density ball has
    // twice as many white pixels per side of its digits.
    const QImage one = BallPictures::ball(0, 8, 22, 1.0).toImage();
    const QImage two = BallPictures::ball(0, 8, 22, 2.0).toImage();
    EXPECT_NE(two.scaled(22, 22, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), one.convertToFormat(two.format()));
    EXPECT_GT(whitePixels(two, two.rect()), 3 * whitePixels(one, one.rect()));

    const QPixmap mark = BallPictures::mark(Mark::Drag, BallPictures::kMarkSize, 2.0);
    EXPECT_EQ(mark.size(), QSize(46, 30));
    EXPECT_TRUE(BallPictures::ball(0, 0).isNull());
    EXPECT_TRUE(BallPictures::ball(0, 38).isNull());
    EXPECT_TRUE(BallPictures::ball(0, 5, 0).isNull());
}

TEST(BallPictures, MarksAreGreenForDragAndRedForBank)
{
    const QImage drag = BallPictures::mark(Mark::Drag, QSize(46, 30)).toImage();
    const QImage bank = BallPictures::mark(Mark::Bank, QSize(46, 30)).toImage();
    EXPECT_EQ(leadingChannel(bodyColour(drag)), 'g');
    EXPECT_EQ(leadingChannel(bodyColour(bank)), 'r');
    EXPECT_GT(whitePixels(drag, drag.rect()), 10);
    EXPECT_NE(drag, bank);
}

TEST(BallPictures, ChosenBallFollowsTheNumbersColour)
{
    // The ball of a number painted as a grid cell paints it.
    const auto painted = [](const AppState &state, int number) {
        QImage cell(40, 40, QImage::Format_ARGB32_Premultiplied);
        cell.fill(Qt::transparent);
        QPainter p(&cell);
        BallPictures::paintChosenBall(p, QRectF(0, 0, 40, 40), state, number);
        p.end();
        return cell;
    };
    AppState state;
    EXPECT_EQ(leadingChannel(bodyColour(painted(state, 2))), 'p');
    EXPECT_EQ(leadingChannel(bodyColour(painted(state, 6))), 'b');
    state.BallColorSet[2] = 2;
    EXPECT_EQ(leadingChannel(bodyColour(painted(state, 2))), 'g');
    QImage nothing(40, 40, QImage::Format_ARGB32_Premultiplied);
    nothing.fill(Qt::transparent);
    EXPECT_EQ(painted(state, 12), nothing);
}

TEST(BallPictures, GridBallsRepaintInTheNewColour)
{
    AppState state;
    QStandardItemModel model(1, 2);
    model.setItem(0, 0, new QStandardItem(QStringLiteral("2")));
    model.setItem(0, 1, new QStandardItem(QStringLiteral("x")));
    QTableView view;
    view.setModel(&model);
    auto *balls = new BallDelegate(&view);
    balls->setState(&state);
    view.setItemDelegate(balls);
    view.verticalHeader()->setDefaultSectionSize(30);
    view.setColumnWidth(0, 40);
    view.resize(200, 100);
    view.show();
    auto cellColour = [&] {
        const QImage image = view.viewport()->grab().toImage();
        return bodyColour(image, view.visualRect(model.index(0, 0)));
    };
    EXPECT_EQ(leadingChannel(cellColour()), 'p');
    state.BallColorSet[2] = 1;
    view.viewport()->update();
    EXPECT_EQ(leadingChannel(cellColour()), 'b');

    // Every set and both marks, at 1x and 2x, for a look.
    QImage sheet(16 * 26 + 8, 5 * 26 * 3 + 60, QImage::Format_ARGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    for (int set = 0; set < 5; ++set)
        for (int n = 1; n <= 16; ++n) {
            p.drawPixmap(4 + (n - 1) * 26, 4 + set * 26, BallPictures::ball(set, n, 22));
            p.drawPixmap(QRectF(4 + (n - 1) * 26, 140 + set * 26, 22, 22), BallPictures::ball(set, n + 20, 22, 2.0),
                         QRectF(0, 0, 44, 44));
        }
    p.drawPixmap(4, 280, BallPictures::mark(Mark::Drag));
    p.drawPixmap(40, 280, BallPictures::mark(Mark::Bank));
    p.drawPixmap(80, 275, BallPictures::ball(2, 11, 60));
    p.end();
    sheet.save(testOutputPath(QStringLiteral("ball_pictures.png")));
}

}  // namespace
