/*
 * Keeps a chart's drawing in an off-screen image of the widget's size and copies the part that
 * needs it to the screen on each paint, so repaints redraw nothing. Drawing calls share one
 * QPainter on m_image, begun on first use and ended before the image is shown, handed out,
 * replaced, cleared or when the font changes. A resize goes through fitImage, which takes the
 * image prepareImage made ready for that size if there is one, copies the old drawing to its top
 * left and leaves the rest background. Laid-out texts are cached per string until the font changes
 * or the cache is full.
 */
#include "charts/ui/PictureBox.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
QColor colourOf(Rgb c) { return QColor(rgbRed(c), rgbGreen(c), rgbBlue(c)); }
}  // namespace

// Past this many texts the layouts kept are dropped and kept anew.
constexpr int kMostTexts = 4096;

PictureBox::PictureBox(const QColor &background, QWidget *parent) : QWidget(parent), m_background(background)
{
    // paintEvent covers its whole rectangle from the image, so Qt need not erase first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    fitImage();
}

PictureBox::~PictureBox() { endPainting(); }

QPainter &PictureBox::painter()
{
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(&m_image);
        m_painter->setFont(font());
    }
    return *m_painter;
}

void PictureBox::endPainting() const { m_painter.reset(); }

const QImage &PictureBox::image() const
{
    endPainting();
    return m_image;
}

void PictureBox::fitImage()
{
    // Even a zero-size widget gets a 1×1 image, so the painter always has a device.
    const QSize size = QWidget::size().expandedTo(QSize(1, 1));
    if (m_image.size() == size)
        return;
    endPainting();
    QImage next;
    if (m_next.size() == size) {
        // Prepared, or partly: the rows not yet filled are filled now.
        prepareImage(size, size.height() - m_nextFilled);
        next = std::move(m_next);
        m_next = QImage();
        m_nextFilled = 0;
    } else {
        next = newImage(size);
        next.fill(m_background);
    }
    // The old drawing is kept at the top left: growing adds background, shrinking crops.
    if (!m_image.isNull()) {
        QPainter p(&next);
        p.drawImage(0, 0, m_image);
    }
    m_image = std::move(next);
}

QImage PictureBox::newImage(QSize size) const
{
    QImage image(size, QImage::Format_RGB32);
    // Fonts on the image are sized as on the screen the measures come from.
    image.setDotsPerMeterX(int(std::lround(logicalDpiX() / 0.0254)));
    image.setDotsPerMeterY(int(std::lround(logicalDpiY() / 0.0254)));
    return image;
}

bool PictureBox::prepareImage(QSize size, int rows)
{
    size = size.expandedTo(QSize(1, 1));
    // Already that size: any prepared image is dropped.
    if (m_image.size() == size) {
        m_next = QImage();
        m_nextFilled = 0;
        return true;
    }
    if (m_next.size() != size) {
        m_next = newImage(size);
        m_nextFilled = 0;
        // A null image counts as done, so a caller's loop ends; fitImage then makes its own image.
        if (m_next.isNull())
            return true;
    }
    // At least one row per call; with height 1000, 900 filled and rows 250, filling stops at 1000.
    const int to = std::min(size.height(), m_nextFilled + std::max(rows, 1));
    const QRgb colour = m_background.rgb();
    for (int y = m_nextFilled; y < to; ++y) {
        // Format_RGB32 rows are QRgb words.
        auto *line = reinterpret_cast<QRgb *>(m_next.scanLine(y));
        std::fill(line, line + size.width(), colour);
    }
    m_nextFilled = to;
    return to >= size.height();
}

void PictureBox::clear()
{
    endPainting();
    m_image.fill(m_background);
    update();
}

void PictureBox::setFontSize(double points)
{
    QFont f = font();
    f.setPointSizeF(points);
    // An unchanged font keeps the cached layouts; a new one drops them.
    if (f == font())
        return;
    m_texts.clear();
    setFont(f);
}

// Measured on the image, whose dpi newImage set from the screen.
double PictureBox::textWidth(const QString &text) const { return QFontMetricsF(font(), &m_image).horizontalAdvance(text); }

double PictureBox::textHeight(const QString &) const { return QFontMetricsF(font(), &m_image).height(); }

void PictureBox::setSize(double width, double height)
{
    // Rounded and clamped at 0; fitImage still keeps the image at least 1×1.
    resize(std::max(0, int(std::lround(width))), std::max(0, int(std::lround(height))));
    fitImage();
}

void PictureBox::text(double x, double y, const QString &text, Rgb colour)
{
    if (text.isEmpty())
        return;
    auto laidOut = m_texts.find(text);
    if (laidOut == m_texts.end()) {
        // The whole cache is dropped, not just the oldest entry, so it holds only the new text
        // after the 4097th distinct one.
        if (m_texts.size() >= kMostTexts)
            m_texts.clear();
        QStaticText t(text);
        t.setTextFormat(Qt::PlainText);
        t.setPerformanceHint(QStaticText::AggressiveCaching);
        laidOut = m_texts.insert(text, t);
    }
    QPainter &p = painter();
    p.setPen(colourOf(colour));
    // The static text's point is the top of its line, as here.
    p.drawStaticText(QPointF(x, y), *laidOut);
    update();
}

void PictureBox::line(double x1, double y1, double x2, double y2, Rgb colour)
{
    QPainter &p = painter();
    // Each call sets its own antialiasing because the painter is shared: rules stay crisp 1 px
    // lines, circles are smoothed.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setPen(QPen(colourOf(colour), 1));
    p.drawLine(QPointF(x1, y1), QPointF(x2, y2));
    update();
}

void PictureBox::circle(double x, double y, double radius, Rgb outline, Rgb fill)
{
    QPainter &p = painter();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(colourOf(outline), 1));
    p.setBrush(colourOf(fill));
    p.drawEllipse(QPointF(x, y), radius, radius);
    update();
}

void PictureBox::paintEvent(QPaintEvent *event)
{
    // Copies only the damaged rectangle.
    endPainting();
    QPainter p(this);
    p.drawImage(event->rect(), m_image, event->rect());
}

void PictureBox::changeEvent(QEvent *event)
{
    // The next text is drawn in the new font.
    if (event->type() == QEvent::FontChange)
        endPainting();
    QWidget::changeEvent(event);
}

void PictureBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    fitImage();
}

void PictureBox::mousePressEvent(QMouseEvent *event)
{
    QWidget::mousePressEvent(event);
    emit mousePressed(event->button());
}

void PictureBox::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    emit doubleClicked();
}

void PictureBox::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    emit focusGained();
}

void PictureBox::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    emit focusLost();
}
