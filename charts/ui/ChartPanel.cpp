/*
 * Hosts the trend chart frame and a ratio grid table, and answers the ChartSurface calls that the
 * TrendChartDispatcher makes while drawing. The frame holds head and body picture boxes, two
 * scroll bars, a redraw button and a progress bar. ChartFrameLayout computes the geometry from
 * sizes measured in twips; applyPlacement turns its placement back into pixels and sets the bars
 * without raising their signals. A zoom changes both boxes' font, redraws through the services and
 * lays out again. Wheel scrolling runs through an application-wide event filter while the body has
 * the focus. While nothing else runs, the body's next image is prepared in timer-driven slices.
 */
#include "charts/ui/ChartPanel.h"

#include "charts/RatioGridModel.h"
#include "charts/TrendChart.h"
#include "charts/ui/PictureBox.h"
#include "store/AppState.h"
#include "store/OperationLock.h"
#include "store/Sql.h"
#include "widgets/BarProgress.h"
#include "widgets/Controls.h"
#include "widgets/MainServices.h"

#include <QApplication>
#include <QFrame>
#include <QHeaderView>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableView>
#include <QTimer>
#include <QWheelEvent>

#include <cmath>

using Controls::named;

namespace {
// Designed sizes, in twips.
constexpr double kRedrawWidth = 855, kRedrawHeight = 375;
constexpr double kProgressWidth = 3000, kProgressHeight = 255;
constexpr double kHeadStripHeight = 30;
// The font size both picture boxes start with.
constexpr int kDesignedFontSize = 12;
// Qt's wheel notch.
constexpr int kNotch = 120;
}  // namespace

// The dispatcher is given the panel itself as its surface.
ChartPanel::ChartPanel(AppState &state, MainServices &services, QWidget *parent)
    : QWidget(parent), m_state(state), m_services(services), m_dispatcher(*this, state)
{
    setObjectName(QStringLiteral("pic_Tuobiao"));

    m_frame = named(new QWidget(this), QStringLiteral("Frame_PICshow"));
    // Opaque: the omission page lies under it.
    m_frame->setAutoFillBackground(true);
    // Stacking in the frame: the body at the back, everything else in front of it.
    m_body = named(new PictureBox(palette().color(QPalette::Base), m_frame), QStringLiteral("PICshow"));
    // Click focus lets a click on the body start wheel scrolling, through focusGained.
    m_body->setFocusPolicy(Qt::ClickFocus);
    // The head's background is the headStrip colour value split into its red, green and blue
    // parts.
    m_head = named(new PictureBox(QColor(rgbRed(ChartColours::headStrip), rgbGreen(ChartColours::headStrip),
                                         rgbBlue(ChartColours::headStrip)),
                                  m_frame),
                   QStringLiteral("PIC_HeadTable"));
    // A sunken line along the head's bottom edge, placed by PIC_HeadTable_Resize.
    m_headStrip = named(new QFrame(m_head), QStringLiteral("Frame3"));
    m_headStrip->setFrameShape(QFrame::HLine);
    m_headStrip->setFrameShadow(QFrame::Sunken);
    for (PictureBox *p : {m_body, m_head})
        p->setFontSize(kDesignedFontSize);

    m_vBar = named(new QScrollBar(Qt::Vertical, m_frame), QStringLiteral("VScroll_PICshow_V"));
    m_hBar = named(new QScrollBar(Qt::Horizontal, m_frame), QStringLiteral("VScroll_PICshow_H"));
    // Only the bars' thickness comes from the style; their length and position come from the
    // layout.
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_vBar);
    m_vBar->resize(extent, m_vBar->height());
    m_hBar->resize(m_hBar->width(), extent);
    m_vBar->setVisible(false);
    m_hBar->setVisible(false);
    m_redraw = named(new QPushButton(QStringLiteral("刷 新"), m_frame), QStringLiteral("Command_reDraw"));
    m_redraw->resize(Controls::twipsToPxX(m_redraw, kRedrawWidth), Controls::twipsToPxY(m_redraw, kRedrawHeight));
    // Hidden and disabled until chartSettingChanged() is called.
    setRedrawEnabled(false);
    m_progressBar = named(new QProgressBar(m_frame), QStringLiteral("ProgressBar_HaoMafenbu"));
    m_progressBar->resize(Controls::twipsToPxX(m_progressBar, kProgressWidth),
                          Controls::twipsToPxY(m_progressBar, kProgressHeight));
    m_progressBar->setTextVisible(false);
    m_progressBar->setVisible(false);
    // The progress display is given no text callback.
    m_progress = std::make_unique<BarProgress>(*m_progressBar, std::function<void(const QString &)>());

    // A child of the panel, not of the frame, so hiding the frame leaves the grid to
    // setRatioGridVisible.
    m_grid = named(new QTableView(this), QStringLiteral("TDBGrid_jioubi"));
    m_gridModel = new RatioGridModel(m_grid);
    m_grid->setModel(m_gridModel);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->verticalHeader()->setVisible(false);
    // Rows are the font's height plus 6 pixels.
    m_grid->verticalHeader()->setDefaultSectionSize(m_grid->fontMetrics().height() + 6);
    // Every row has the same kind of figures: the widths come from the first
    // rows, not from every row fetched so far (a long history fetches more).
    m_grid->horizontalHeader()->setResizeContentsPrecision(64);
    m_grid->setVisible(false);

    // Clicks are gated by a flag rather than by disabling the body; see setBodyEnabled.
    connect(m_body, &PictureBox::mousePressed, this, [this](Qt::MouseButton b) {
        if (m_bodyTakesClicks)
            PICshow_MouseDown(b);
    });
    connect(m_body, &PictureBox::doubleClicked, this, [this] {
        if (m_bodyTakesClicks)
            PICshow_DblClick();
    });
    connect(m_body, &PictureBox::focusGained, this, &ChartPanel::PICshow_GotFocus);
    connect(m_body, &PictureBox::focusLost, this, &ChartPanel::PICshow_LostFocus);
    connect(m_redraw, &QPushButton::clicked, this, &ChartPanel::Command_reDraw_Click);
    // applyPlacement blocks these bars' signals, so setting their values never feeds back into
    // these slots.
    connect(m_vBar, &QScrollBar::valueChanged, this, &ChartPanel::VScroll_PICshow_V_Change);
    connect(m_hBar, &QScrollBar::valueChanged, this, &ChartPanel::VScroll_PICshow_H_Change);
    // After the start, and after each long operation (an import or a
    // download may change the number of draws a chart shows).
    prepareBodyPicture();
    // An operation's end starts a new preparation, because prepareBodySlice does nothing while the
    // lock is busy.
    connect(&m_state.operations.lock(), &OperationLock::busyChanged, this, [this](bool busy) {
        if (!busy)
            prepareBodyPicture();
    });
}

// Can be called any number of times. While a slice is already queued, only the target is reset,
// and that queued slice measures again.
void ChartPanel::prepareBodyPicture()
{
    // Measured again at the first slice: the draws or the width changed.
    m_bodyTarget = QSize();
    if (m_preparingBody)
        return;
    m_preparingBody = true;
    // A zero-delay timer runs the slice once pending events are processed.
    QTimer::singleShot(0, this, &ChartPanel::prepareBodySlice);
}

void ChartPanel::prepareBodySlice()
{
    // The flags are cleared first, so a return while busy leaves nothing queued until
    // busyChanged(false).
    m_preparingBody = false;
    m_bodyWaits = false;
    // Only while nothing else goes on: no long operation (its end starts the
    // preparation again) and no box or dialog waiting for an answer (the
    // login and the start's boxes among them: it is tried again later).
    if (m_state.operations.lock().busy())
        return;
    // While a modal widget is up or the database is closed, the slice is retried every 250 ms.
    constexpr int kRetryMs = 250;
    const QSqlDatabase db = Sql::mainDb();
    if (QApplication::activeModalWidget() || !db.isOpen()) {
        m_preparingBody = true;
        m_bodyWaits = true;
        QTimer::singleShot(kRetryMs, this, &ChartPanel::prepareBodySlice);
        return;
    }
    // The size the chart's drawing gives the body, once for all the slices.
    if (!m_bodyTarget.isValid()) {
        // If counting the rows throws, preparation stops until the next prepareBodyPicture().
        int rows = 0;
        try {
            rows = TrendChart::latestRowCount(db);
        } catch (const std::exception &) {
            return;
        }
        const TrendChart::Measures m = TrendChart::measure(*m_body);
        // Width is the panel's width minus the vertical bar; height is the row height times (rows
        // + kBodyExtraRows). Negative values clamp to zero.
        m_bodyTarget = QSize(std::max(0, int(std::lround(frameWidth() - vScrollWidth()))),
                             std::max(0, int(std::lround(m.h * (rows + TrendChart::kBodyExtraRows)))));
    }
    // About 1 MiB per slice at 4 bytes per pixel: a width of 1000 gives 1048576 / 4000 = 262 rows.
    // max(1, …) guards against a zero width.
    const int sliceRows = std::max(1, (1 << 20) / std::max(1, m_bodyTarget.width() * 4));
    // A false return means the image is not finished, so the next slice is queued.
    if (!m_body->prepareImage(m_bodyTarget, sliceRows)) {
        m_preparingBody = true;
        QTimer::singleShot(0, this, &ChartPanel::prepareBodySlice);
    }
}

// Removes the application event filter if wheel scrolling is still on.
ChartPanel::~ChartPanel() { endWheelScrolling(); }

void ChartPanel::addPage(QWidget *page, PageLayer layer)
{
    if (page->parentWidget() != this)
        page->setParent(this);
    // Under pages go to the back, beneath the frame. Over pages are remembered so that every
    // layout resizes them to the panel, and they are raised.
    if (layer == PageLayer::UnderChart) {
        page->lower();
    } else {
        m_overPages.append(page);
        page->setGeometry(rect());
        page->raise();
    }
}

bool ChartPanel::drawTiaoJianChart(const QString &caption) { return m_dispatcher.drawTiaoJianChart(caption); }

// ---------------------------------------------------------------------------
// Layout

ChartFrameLayout::Sizes ChartPanel::sizes() const
{
    // The layout works in twips, so pixel sizes are converted before it sees them.
    auto tx = [this](int px) { return float(Controls::pxToTwipsX(this, px)); };
    auto ty = [this](int px) { return float(Controls::pxToTwipsY(this, px)); };
    ChartFrameLayout::Sizes s;
    s.frameWidth = tx(QWidget::width());
    s.frameHeight = ty(QWidget::height());
    s.bodyWidth = tx(m_body->QWidget::width());
    s.bodyHeight = ty(m_body->QWidget::height());
    s.headWidth = tx(m_head->QWidget::width());
    s.vBarWidth = tx(m_vBar->QWidget::width());
    s.hBarHeight = ty(m_hBar->QWidget::height());
    s.redrawWidth = tx(m_redraw->QWidget::width());
    s.redrawHeight = ty(m_redraw->QWidget::height());
    s.progressWidth = tx(m_progressBar->QWidget::width());
    s.progressHeight = ty(m_progressBar->QWidget::height());
    // The body's left offset comes from the font size, not from measuring the widget.
    s.bodyLeft = ChartFrameLayout::bodyLeftFor(m_body->fontSize());
    return s;
}

void ChartPanel::applyPlacement()
{
    auto px = [this](double twips) { return Controls::twipsToPxX(this, twips); };
    auto py = [this](double twips) { return Controls::twipsToPxY(this, twips); };
    // Both edges are converted and then subtracted, so neighbouring rectangles meet without
    // rounding gaps.
    auto rectPx = [&](const QRectF &r) {
        const int x0 = px(r.left()), y0 = py(r.top());
        return QRect(x0, y0, px(r.right()) - x0, py(r.bottom()) - y0);
    };
    const ChartFrameLayout::Placement &p = m_layout.placement();
    m_body->move(px(p.bodyLeft), py(p.bodyTop));
    m_head->move(px(p.headLeft), 0);
    m_vBar->setGeometry(rectPx(p.vBar));
    m_hBar->setGeometry(rectPx(p.hBar));
    m_grid->setGeometry(rectPx(p.grid));
    m_redraw->move(px(p.redraw.left()), py(p.redraw.top()));
    m_progressBar->move(px(p.progress.left()), py(p.progress.top()));
    // The bars show the layout's state; setting them raises no change.
    for (auto [bar, state] : {std::pair{m_vBar, m_layout.vertical()}, std::pair{m_hBar, m_layout.horizontal()}}) {
        const QSignalBlocker quiet(bar);
        bar->setRange(state.minimum, std::max(state.minimum, state.maximum));
        bar->setValue(state.value);
        bar->setVisible(state.visible);
    }
}

void ChartPanel::pic_Tuobiao_Resize()
{
    // The frame and every over page fill the whole panel.
    m_frame->setGeometry(rect());
    for (QWidget *page : m_overPages)
        page->setGeometry(rect());
    // Order matters: compute, place, set the head strip, and only then emit laidOut, so hosted
    // pages see the final geometry.
    m_layout.layout(sizes());
    applyPlacement();
    PIC_HeadTable_Resize();
    emit laidOut();
}

void ChartPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    pic_Tuobiao_Resize();
    // Only a width change prepares a new picture, because the target's width comes from the
    // panel's width.
    if (event->size().width() != event->oldSize().width())
        prepareBodyPicture();
}

void ChartPanel::PIC_HeadTable_Resize()
{
    // The strip is at least 1 pixel tall and sits flush with the head's bottom.
    const int h = std::max(1, Controls::twipsToPxY(m_headStrip, kHeadStripHeight));
    m_headStrip->setGeometry(0, m_head->QWidget::height() - h, m_head->QWidget::width(), h);
}

// ---------------------------------------------------------------------------
// Zoom, redraw, scrolling

void ChartPanel::setChartFontSize(int points)
{
    m_head->setFontSize(points);
    m_body->setFontSize(points);
}

void ChartPanel::PICshow_MouseDown(Qt::MouseButton button)
{
    // Only the right button zooms out; other buttons are ignored.
    if (button != Qt::RightButton)
        return;
    // The current font size is rounded to an integer before it is zoomed.
    setChartFontSize(ChartFrameLayout::zoomedOut(int(std::lround(m_head->fontSize()))));
    m_services.drawTiaoJianChart();
    // Zooming out keeps the scroll value, while zooming in (below) keeps the position; both redraw
    // before laying out again.
    m_layout.relayoutKeepingValue(sizes());
    applyPlacement();
}

void ChartPanel::PICshow_DblClick()
{
    setChartFontSize(ChartFrameLayout::zoomedIn(int(std::lround(m_head->fontSize()))));
    m_services.drawTiaoJianChart();
    m_layout.relayoutKeepingPosition(sizes());
    applyPlacement();
}

void ChartPanel::setRedrawEnabled(bool enabled)
{
    // The button stands in the middle of the chart: it is seen only while it
    // can be used, so it hides no part of the chart the rest of the time.
    m_redraw->setEnabled(enabled);
    m_redraw->setVisible(enabled);
}

void ChartPanel::Command_reDraw_Click()
{
    // The button is hidden before the redraw, so it stays hidden until the next setting change.
    setRedrawEnabled(false);
    m_services.drawTiaoJianChart();
}

void ChartPanel::chartSettingChanged() { setRedrawEnabled(true); }

void ChartPanel::VScroll_PICshow_V_Change(int value)
{
    // The layout takes the bar's new value, and the children are placed from it.
    m_layout.setVerticalValue(value);
    applyPlacement();
}

void ChartPanel::VScroll_PICshow_H_Change(int value)
{
    m_layout.setHorizontalValue(value);
    applyPlacement();
}

// ---------------------------------------------------------------------------
// Mouse wheel

void ChartPanel::PICshow_GotFocus()
{
    // Repeated focus events do nothing more, and the notch remainder starts again at zero.
    if (m_wheelOn)
        return;
    m_wheelOn = true;
    m_wheelDelta = 0;
    // An application-wide filter sees wheel events for every widget, not only the body.
    qApp->installEventFilter(this);
}

void ChartPanel::PICshow_LostFocus() { endWheelScrolling(); }

void ChartPanel::Pic_mainTop_MouseMove() { endWheelScrolling(); }

void ChartPanel::endWheelScrolling()
{
    if (!m_wheelOn)
        return;
    m_wheelOn = false;
    qApp->removeEventFilter(this);
}

bool ChartPanel::eventFilter(QObject *watched, QEvent *event)
{
    // Only wheel events on widgets in this panel's own top-level window are taken; all others pass
    // on.
    if (m_wheelOn && event->type() == QEvent::Wheel) {
        auto *w = qobject_cast<QWidget *>(watched);
        if (w && w->window() == window())
            return wheel(static_cast<QWheelEvent *>(event));
    }
    return QWidget::eventFilter(watched, event);
}

bool ChartPanel::wheel(QWheelEvent *event)
{
    // Fine-grained wheels send parts of a notch; a step is taken per whole notch.
    m_wheelDelta += event->angleDelta().y();
    // For example, deltas of 60 and then 60 make one notch away from the user. A delta of −250
    // makes two notches toward the user and leaves −10 for the next event.
    while (std::abs(m_wheelDelta) >= kNotch) {
        const bool towardUser = m_wheelDelta < 0;
        m_wheelDelta += towardUser ? kNotch : -kNotch;
        m_layout.wheelNotch(towardUser);
    }
    // The event is accepted and consumed even without a whole notch, so the widget under the mouse
    // never scrolls itself.
    applyPlacement();
    event->accept();
    return true;
}

// ---------------------------------------------------------------------------
// What the dispatcher asks

void ChartPanel::setPanelVisible(bool visible) { setVisible(visible); }
void ChartPanel::setChartFrameVisible(bool visible) { m_frame->setVisible(visible); }
void ChartPanel::setRatioGridVisible(bool visible)
{
    m_grid->setVisible(visible);
    // The grid is raised above the frame, and the over pages are then raised again so they stay on
    // top.
    if (visible)
        m_grid->raise();
    for (QWidget *page : m_overPages)
        page->raise();
}
// Not setEnabled: a disabled body would give its focus away and end wheel scrolling.
void ChartPanel::setBodyEnabled(bool enabled) { m_bodyTakesClicks = enabled; }
ChartCanvas &ChartPanel::head() { return *m_head; }
ChartCanvas &ChartPanel::body() { return *m_body; }
double ChartPanel::frameWidth() const { return QWidget::width(); }
double ChartPanel::vScrollWidth() const { return m_vBar->QWidget::width(); }

void ChartPanel::beginBody()
{
    // No repaint of a half-drawn body; hiding it would take its focus away.
    m_body->setUpdatesEnabled(false);
    // While it is being drawn, the body's top moves up to the head's top.
    m_body->move(m_body->x(), m_head->y());
}

void ChartPanel::endBody()
{
    m_body->setUpdatesEnabled(true);
    // Shown explicitly in case it had been hidden.
    m_body->show();
    m_body->update();
}

Progress &ChartPanel::progress() { return *m_progress; }

void ChartPanel::showGrid_JiOuBi()
{
    // The model is reloaded before the columns are sized, so the widths match the new rows.
    m_gridModel->reload(Sql::mainDb());
    m_grid->resizeColumnsToContents();
}

