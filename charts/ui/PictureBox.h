#pragma once
// A picture that keeps what is drawn on it until it is cleared, as the
// charts need: its drawing lives in an image of the picture's size, painted
// on every repaint, so nothing is drawn again for a repaint or a scroll.
// Units are pixels; text is printed with its top left corner at the point.
// A chart draws hundreds of texts, marks and rules in one go: they share one
// painter on the image, ended when the image is shown or replaced, and a text
// drawn before is not laid out again.

#include "charts/ChartCanvas.h"

#include <QColor>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QStaticText>
#include <QWidget>

#include <memory>

class PictureBox : public QWidget, public ChartCanvas {
    Q_OBJECT
public:
    explicit PictureBox(const QColor &background, QWidget *parent = nullptr);
    ~PictureBox() override;

    void clear() override;
    double fontSize() const override { return font().pointSizeF(); }
    void setFontSize(double points) override;
    double textWidth(const QString &text) const override;
    double textHeight(const QString &text) const override;
    void setSize(double width, double height) override;
    double width() const override { return QWidget::width(); }
    double innerWidth() const override { return QWidget::width(); }
    double innerHeight() const override { return QWidget::height(); }
    void text(double x, double y, const QString &text, Rgb colour) override;
    void line(double x1, double y1, double x2, double y2, Rgb colour) override;
    void circle(double x, double y, double radius, Rgb outline, Rgb fill) override;

    // What is drawn, for screenshots and tests.
    const QImage &image() const;

    // Makes ready, up to `rows` more rows at a time, the image the picture
    // takes when it is next given this size: a large picture's new memory
    // costs more than the drawing on it (every page is faulted in), so a
    // chart is spared that when the program prepared it while it waited for
    // input. True when it is ready, or the picture has that size already.
    bool prepareImage(QSize size, int rows);
    // The size of the image made ready, invalid when none is (for tests).
    QSize preparedSize() const { return m_next.isNull() || m_nextFilled < m_next.height() ? QSize() : m_next.size(); }

signals:
    void mousePressed(Qt::MouseButton button);
    void doubleClicked();
    void focusGained();
    void focusLost();

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void fitImage();
    // An image of size for this picture's screen, its pixels not yet set.
    QImage newImage(QSize size) const;
    // The painter on the image, begun on first use.
    QPainter &painter();
    void endPainting() const;

    QColor m_background;
    QImage m_image;
    // The image prepared for the next size, background filled down to row m_nextFilled.
    QImage m_next;
    int m_nextFilled = 0;
    mutable std::unique_ptr<QPainter> m_painter;
    // Texts laid out in the current font.
    QHash<QString, QStaticText> m_texts;
};
