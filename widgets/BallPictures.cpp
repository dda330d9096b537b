#include "widgets/BallPictures.h"

#include "store/AppState.h"

#include <QFont>
#include <QHash>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <array>
#include <cmath>

namespace BallPictures {

namespace {

struct SetLook {
    QColor base;
    const char *name;
};

// Index = the stored colour set.
const std::array<SetLook, kSetCount> kSets = {{
    {QColor(214, 28, 28), "红色"},
    {QColor(28, 84, 206), "蓝色"},
    {QColor(18, 140, 48), "绿色"},
    {QColor(120, 120, 120), "灰色"},
    {QColor(136, 44, 168), "紫色"},
}};

const SetLook &lookOf(int set) { return kSets[size_t(set >= 0 && set < kSetCount ? set : 0)]; }

QString twoDigits(int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); }

QRectF centredSquare(const QRectF &rect)
{
    const qreal d = std::min(rect.width(), rect.height());
    return QRectF(rect.center().x() - d / 2, rect.center().y() - d / 2, d, d);
}

// Pixmaps by what they show, their logical size and the screen's density.
struct PictureKey {
    int what = 0;  // 0..kSetCount-1 a ball of that set, kSetCount + mark
    int number = 0;
    int width = 0, height = 0;
    int density = 100;  // the device pixel ratio in hundredths
    bool operator==(const PictureKey &) const = default;
};

size_t qHash(const PictureKey &k, size_t seed = 0)
{
    return qHashMulti(seed, k.what, k.number, k.width, k.height, k.density);
}

QHash<PictureKey, QPixmap> &cache()
{
    static QHash<PictureKey, QPixmap> pictures;
    return pictures;
}

// A window resized again and again asks for ever new sizes: the cache starts
// afresh before it grows without end.
constexpr qsizetype kMaxPictures = 4096;

template <typename Paint>
QPixmap cached(PictureKey key, qreal dpr, Paint &&paint)
{
    if (key.width < 1 || key.height < 1)
        return QPixmap();
    if (!(dpr > 0))
        dpr = 1.0;
    key.density = qRound(dpr * 100);
    auto it = cache().constFind(key);
    if (it != cache().constEnd())
        return *it;
    const QSize size(key.width, key.height);
    QPixmap pixmap(QSize(int(std::ceil(size.width() * dpr)), int(std::ceil(size.height() * dpr))));
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    {
        QPainter p(&pixmap);
        paint(p, QRectF(QPointF(0, 0), QSizeF(size)));
    }
    if (cache().size() >= kMaxPictures)
        cache().clear();
    cache().insert(key, pixmap);
    return pixmap;
}

qreal densityOf(const QPainter &painter)
{
    const QPaintDevice *device = painter.device();
    return device ? device->devicePixelRatioF() : 1.0;
}

}  // namespace

QString setName(int set) { return QString::fromUtf8(lookOf(set).name); }

namespace {

// The ball drawn as shapes, into the largest centred square of rect.
void drawBall(QPainter &painter, const QRectF &rect, int set, int number)
{
    const QRectF box = centredSquare(rect);
    const qreal d = box.width();
    if (d <= 0)
        return;
    const QColor base = lookOf(set).base;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // A sphere lit from the upper left: a light spot, the colour, a darker rim.
    const QRectF disc = box.adjusted(d * 0.03, d * 0.03, -d * 0.03, -d * 0.03);
    QRadialGradient shade(disc.center() - QPointF(d * 0.18, d * 0.2), d * 0.62);
    shade.setColorAt(0.0, base.lighter(175));
    shade.setColorAt(0.45, base);
    shade.setColorAt(1.0, base.darker(165));
    painter.setPen(QPen(base.darker(190), std::max<qreal>(0.6, d * 0.03)));
    painter.setBrush(shade);
    painter.drawEllipse(disc);

    // The number, white with a thin dark outline so it reads on every colour.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setBold(true);
    font.setPixelSize(std::max(5, int(std::lround(d * 0.5))));
    font.setHintingPreference(QFont::PreferNoHinting);
    const QString text = twoDigits(number);
    QPainterPath path;
    const QFontMetricsF metrics(font);
    const QRectF bounds = metrics.tightBoundingRect(text);
    path.addText(disc.center().x() - bounds.width() / 2 - bounds.left(),
                 disc.center().y() - bounds.height() / 2 - bounds.top(), font, text);
    painter.setPen(QPen(base.darker(230), std::max<qreal>(0.5, d * 0.05), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawPath(path);
    painter.restore();
}

// The mark drawn as shapes, its designed shape kept inside rect.
void drawMark(QPainter &painter, const QRectF &rect, Mark which)
{
    // Keep the designed 23 : 15 shape inside the rectangle.
    const qreal scale = std::min(rect.width() / kMarkSize.width(), rect.height() / kMarkSize.height());
    if (scale <= 0)
        return;
    const QSizeF size(kMarkSize.width() * scale, kMarkSize.height() * scale);
    const QRectF box(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2, size.width(),
                     size.height());
    const bool drag = which == Mark::Drag;
    const QColor base = drag ? QColor(0, 160, 0) : QColor(200, 0, 0);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, base.lighter(140));
    fill.setColorAt(1, base.darker(120));
    painter.setPen(QPen(base.darker(170), std::max<qreal>(0.6, scale * 0.8)));
    painter.setBrush(fill);
    const qreal radius = box.height() * 0.25;
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    QFont font;
    font.setBold(true);
    font.setPixelSize(std::max(5, int(std::lround(box.height() * 0.72))));
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, drag ? QStringLiteral("拖") : QStringLiteral("胆"));
    painter.restore();
}

}  // namespace

QPixmap ball(int set, int number, int size, qreal dpr)
{
    if (number < kFirstNumber || number > kLastNumber)
        return QPixmap();
    const int what = set >= 0 && set < kSetCount ? set : 0;
    return cached(PictureKey{what, number, size, size}, dpr,
                  [&](QPainter &p, const QRectF &r) { drawBall(p, r, set, number); });
}

QPixmap mark(Mark which, QSize size, qreal dpr)
{
    return cached(PictureKey{kSetCount, which == Mark::Drag ? 0 : 1, size.width(), size.height()}, dpr,
                  [&](QPainter &p, const QRectF &r) { drawMark(p, r, which); });
}

// A grid paints many cells at every repaint: each is the made picture of its
// size, drawn once and then only copied.
void paintBall(QPainter &painter, const QRectF &rect, int set, int number)
{
    const QRectF box = centredSquare(rect);
    const int size = int(std::lround(box.width()));
    if (number < kFirstNumber || number > kLastNumber || size < 1)
        return;
    const QPixmap picture = ball(set, number, size, densityOf(painter));
    painter.drawPixmap(QPointF(std::round(box.center().x() - size / 2.0), std::round(box.center().y() - size / 2.0)),
                       picture);
}

void paintChosenBall(QPainter &painter, const QRectF &rect, const AppState &state, int number)
{
    if (number < 1 || number > 11)
        return;
    paintBall(painter, rect, state.BallColorSet[size_t(number)], number);
}

void paintMark(QPainter &painter, const QRectF &rect, Mark which)
{
    // Keep the designed 23 : 15 shape inside the rectangle.
    const qreal scale = std::min(rect.width() / kMarkSize.width(), rect.height() / kMarkSize.height());
    const QSize size(int(std::lround(kMarkSize.width() * scale)), int(std::lround(kMarkSize.height() * scale)));
    if (size.width() < 1 || size.height() < 1)
        return;
    const QPixmap picture = mark(which, size, densityOf(painter));
    painter.drawPixmap(QPointF(std::round(rect.center().x() - size.width() / 2.0),
                               std::round(rect.center().y() - size.height() / 2.0)),
                       picture);
}

}  // namespace BallPictures
