#pragma once
// The ball pictures of the program, drawn here rather than shipped as image
// files, so they are crisp at any size and on any screen density.
//
// - A ball is a shaded disc in one of five colour sets with its number on it
//   in two digits ("01" .. "37"). The sets are numbered as BallColor stores
//   them: 0 red, 1 blue, 2 green, 3 grey, 4 purple.
// - Two pick marks: the drag mark (拖码, green) and the bank mark (胆码, red),
//   small labelled tags as wide as a ball and two thirds as high.
// - Each number 1..11 has a chosen colour set, AppState::BallColorSet (read
//   from BallColor at start-up, changed on the ball-colour page). A page that
//   shows a number "as its ball" uses paintChosenBall() at
//   paint time, so a changed colour shows at the next repaint; the main
//   window repaints its views when a colour changes (MainServices::
//   ballColoursChanged). Pages that show a whole set (random pick, omission
//   page) pass the set themselves.
//
// Pixmaps carry the device pixel ratio they are made for: ask with the
// logical size and the ratio of the screen they go to (widget->devicePixelRatioF()),
// and draw them at the logical size. Made pictures are cached.

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QSize>

class QPainter;
struct AppState;

namespace BallPictures {

inline constexpr int kSetCount = 5;
// The numbers a set holds pictures of.
inline constexpr int kFirstNumber = 1;
inline constexpr int kLastNumber = 37;
// The designed sizes, in pixels at the usual screen setting: a ball is
// 22 x 22 (330 twips), a mark 23 x 15.
inline constexpr int kBallSize = 22;
inline constexpr QSize kMarkSize{23, 15};

enum class Mark { Drag, Bank };

// The caption of a set on the colour page: "红色", "蓝色", "绿色", "灰色", "紫色".
QString setName(int set);

// The ball of `number` in colour set `set`, `size` logical pixels square,
// made for `dpr` device pixels per logical pixel. An empty pixmap for a
// number outside 1..37 or a size below 1.
QPixmap ball(int set, int number, int size = kBallSize, qreal dpr = 1.0);
QPixmap mark(Mark which, QSize size = kMarkSize, qreal dpr = 1.0);

// The same into a rectangle of a painter (a grid cell), copied from the made
// picture of that size: the ball is the largest centred square that fits,
// the mark keeps its shape.
void paintBall(QPainter &painter, const QRectF &rect, int set, int number);
void paintChosenBall(QPainter &painter, const QRectF &rect, const AppState &state, int number);
void paintMark(QPainter &painter, const QRectF &rect, Mark which);

}  // namespace BallPictures
