/*
 * Shows, over a chart panel, eleven bars that count how often each number 1 to 11 was drawn
 * between two issues picked in two lists. The constructor builds the widgets. Bar 0 is a hidden
 * template, and bars 1 to 11 are created on the first drawing. layoutFrame runs on each resize: it
 * splits the frame into the bar area above a bottom strip, then places the strip's widgets, both
 * switch buttons and the bars. A switch click, or a double click on the bars, toggles the frame.
 * Showing it selects list item 0, which reads both issue lists and redraws; picking in either
 * issue list redraws the same way.
 */
#include "charts/ui/StatisticsFrame.h"

#include "charts/HaoMaCounts.h"
#include "omission/IssueLists.h"
#include "store/Errors.h"
#include "store/IssueInput.h"
#include "store/Sql.h"
#include "widgets/Controls.h"
#include "widgets/IssueWidth.h"
#include "widgets/UserControlChart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QListView>
#include <QPushButton>

#include <cmath>

using Controls::name;
using Controls::named;

namespace {

// Height of the bottom strip, passed through twipsToPxY; the bar area gets the rest of the frame's
// height.
constexpr double kStripHeight = 420;

// The issue a list shows (its lists hold stored issues only); 0 when none.
qint32 issueOf(const QComboBox *combo) { return IssueInput::read(combo->currentText()).issue; }

}  // namespace

StatisticsFrame::StatisticsFrame(IssueListModel &issues, QWidget *chartPanel) : QFrame(chartPanel), m_panel(chartPanel)
{
    setObjectName(QStringLiteral("Frame_Tongji"));
    setFrameShape(QFrame::StyledPanel);
    setAutoFillBackground(true);
    m_chart = named(new QFrame(this), QStringLiteral("MSChart_TiaoJian"));
    // The filter turns a double click on the bar area into a switch click (see eventFilter).
    m_chart->installEventFilter(this);
    // Keeping this hidden entry at index 0 lets m_bars[n] be the bar of number n once drawing adds
    // bars 1 to 11.
    auto *templateBar = named(new UserControlChart(m_chart), name(QStringLiteral("UserControlChart1"), 0));
    templateBar->hide();
    m_bars << templateBar;

    m_strip = named(new QWidget(this), QStringLiteral("Frame_TongjiSub"));
    m_item = named(new QComboBox(m_strip), QStringLiteral("Combo_MSChartItem"));
    m_item->addItem(QStringLiteral("号码开出次数统计"));
    // No item is chosen at first, so Combo_MSChartItem_Click draws nothing until the frame is
    // switched on or selectFirstMSChartItem runs.
    m_item->setCurrentIndex(-1);
    connect(m_item, &QComboBox::activated, this, &StatisticsFrame::Combo_MSChartItem_Click);
    for (int i = 0; i < 2; ++i) {
        m_range[i] = named(new QComboBox(m_strip), name(QStringLiteral("Combo_pic_TiaoJian"), i));
        // Every stored issue: no sizing over all of them, and rows of one height.
        m_range[i]->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        m_range[i]->setMinimumContentsLength(IssueWidth::kDigits);
        // Both lists show one shared model, so refilling it refills both.
        m_range[i]->setModel(&issues);
        m_range[i]->setMaxVisibleItems(20);
        if (auto *view = qobject_cast<QListView *>(m_range[i]->view()))
            view->setUniformItemSizes(true);
        connect(m_range[i], &QComboBox::activated, this, [this, i] { Combo_pic_TiaoJian_Click(i); });
    }
    for (const char *text : {"统 计", "～", "期各号码开出次数"})
        m_captions << named(new QLabel(QString::fromUtf8(text), m_strip), name(QStringLiteral("Label4"), m_captions.size()));
    // Nothing reads it.
    m_3d = named(new QCheckBox(QStringLiteral("3D显示"), m_strip), QStringLiteral("Check_3D"));
    m_switch[0] = named(new QPushButton(QStringLiteral("切 换"), m_strip), name(QStringLiteral("cmm_Qiehuan"), 0));
    // This button belongs to the panel rather than to the frame, so it stays visible while the
    // frame is hidden and can switch it on.
    m_switch[1] = named(new QPushButton(QStringLiteral("切 换"), chartPanel), name(QStringLiteral("cmm_Qiehuan"), 1));
    for (int i = 0; i < 2; ++i)
        connect(m_switch[i], &QPushButton::clicked, this, [this, i] { cmm_Qiehuan_Click(i); });

    hide();
    if (chartPanel) {
        // Following the panel's resizes keeps the frame covering the whole panel.
        chartPanel->installEventFilter(this);
        setGeometry(chartPanel->rect());
        // Over the omission page, under the trend chart's frame.
        if (QWidget *chart = chartPanel->findChild<QWidget *>(QStringLiteral("Frame_PICshow"), Qt::FindDirectChildrenOnly))
            m_switch[1]->stackUnder(chart);
    }
    layoutFrame();
}

void StatisticsFrame::resizeEvent(QResizeEvent *event)
{
    QFrame::resizeEvent(event);
    layoutFrame();
}

void StatisticsFrame::layoutFrame()
{
    const int stripPx = Controls::twipsToPxY(this, kStripHeight);
    // The strip takes the bottom stripPx pixels; the bar area takes everything above it.
    m_strip->setGeometry(0, height() - stripPx, width(), stripPx);
    m_chart->setGeometry(0, 0, width(), height() - stripPx);

    // The strip: the list, "统 计" [first] "～" [last] "期各号码开出次数", the box, and
    // the switch at the right.
    const QList<QWidget *> row = {m_item, m_captions[0], m_range[0], m_captions[1], m_range[1], m_captions[2], m_3d};
    int x = Controls::twipsToPxX(this, 120);
    const int gap = Controls::twipsToPxX(this, 60);
    // Each widget gets its size hint, with its height capped at stripPx - 2, centred in the strip;
    // x then moves on by its width plus the gap. For example, with a 28 px strip, a list hinting
    // 30 px becomes 26 px high at y = 1.
    for (QWidget *w : row) {
        QSize s = w->sizeHint();
        s.setHeight(std::min(s.height(), stripPx - 2));
        w->setGeometry(x, (stripPx - s.height()) / 2, s.width(), s.height());
        x += s.width() + gap;
    }
    const QSize b = m_switch[0]->sizeHint();
    // The inner switch is right-aligned, 300 twips in from the frame's right edge.
    m_switch[0]->setGeometry(width() - b.width() - Controls::twipsToPxX(this, 300), (stripPx - b.height()) / 2,
                             b.width(), std::min(b.height(), stripPx - 2));
    placeOuterSwitch();
    placeBars();
}

void StatisticsFrame::placeOuterSwitch()
{
    // At the right of the strip above the omission page.
    if (!m_panel)
        return;
    const QSize b = m_switch[1]->sizeHint();
    const int top = Controls::twipsToPxY(m_panel, 45);
    // The button's height is capped at the 420-twip band minus 45 twips above and below, so it
    // fits that band.
    m_switch[1]->setGeometry(m_panel->width() - b.width() - Controls::twipsToPxX(m_panel, 300), top, b.width(),
                             std::min(b.height(), Controls::twipsToPxY(m_panel, 420) - 2 * top));
}

void StatisticsFrame::placeBars()
{
    // Side by side from the left, touching, all of one width; 250 twips free
    // above and below.
    const double areaW = Controls::pxToTwipsX(m_chart, m_chart->width());
    const double areaH = Controls::pxToTwipsY(m_chart, m_chart->height());
    const int w = Controls::twipsToPxX(m_chart, std::nearbyint(areaW / 11));
    const int h = Controls::twipsToPxY(m_chart, std::max(0.0, std::nearbyint(areaH - 500)));
    const int top = Controls::twipsToPxY(m_chart, 250);
    // Starting at 1 skips the template; before the first drawing only the template exists, so no
    // bar is placed.
    for (int i = 1; i < m_bars.size(); ++i)
        m_bars[i]->setGeometry((i - 1) * w, top, w, h);
}

void StatisticsFrame::cmm_Qiehuan_Click(int index)
{
    (void)index;
    if (isVisible()) {
        hide();
        return;
    }
    // The index is ignored: both buttons and the double click toggle the frame the same way.
    show();
    raise();
    m_item->setCurrentIndex(0);
    // setCurrentIndex does not emit activated, so the redraw is called directly.
    Combo_MSChartItem_Click();
}

void StatisticsFrame::Combo_MSChartItem_Click()
{
    if (m_item->currentIndex() == 0)
        drawHaoMaCountChart(issueOf(m_range[0]), issueOf(m_range[1]));
}

void StatisticsFrame::Combo_pic_TiaoJian_Click(int index)
{
    (void)index;
    Combo_MSChartItem_Click();
}

void StatisticsFrame::selectFirstMSChartItem()
{
    // An already chosen item is not redrawn.
    if (m_item->currentIndex() == 0)
        return;
    m_item->setCurrentIndex(0);
    Combo_MSChartItem_Click();
}

void StatisticsFrame::loadCombo_pic_TiaoJian()
{
    // The lists show the shared model, refilled already.
    m_range[0]->setCurrentIndex(m_range[0]->count() > 10 ? 9 : -1);
    m_range[1]->setCurrentIndex(m_range[1]->count() > 0 ? 0 : -1);
    Combo_MSChartItem_Click();
}

void StatisticsFrame::drawHaoMaCountChart(qint32 fromIssue, qint32 toIssue)
{
    // Drawing lets no events through, so a second one cannot start inside it.
    if (ChartBusy)
        return;
    ChartBusy = true;
    // The first drawing fills m_bars up to 12 entries (the template plus 11 bars); later drawings
    // reuse them.
    while (m_bars.size() <= 11) {
        auto *bar = named(new UserControlChart(m_chart), name(QStringLiteral("UserControlChart1"), m_bars.size()));
        m_bars << bar;
    }
    // New bars have no geometry yet, so they are placed before being shown.
    placeBars();
    for (int i = 1; i <= 11; ++i)
        m_bars[i]->show();
    try {
        // Each bar's maximum is the number of draws counted, and its value is the count for its
        // number, read at index n of counts.counts.
        const HaoMaCounts counts = HaoMaCounts::count(Sql::mainDb(), fromIssue, toIssue);
        for (int n = 1; n <= 11; ++n) {
            m_bars[n]->setMax(counts.draws);
            m_bars[n]->setValue(counts.counts[size_t(n)]);
        }
    } catch (const AppError &) {
        // The bars keep their former figures.
    }
    for (int n = 1; n <= 11; ++n) {
        // The number is padded to two digits: n = 3 gives "号码:03".
        m_bars[n]->setBcaption(QStringLiteral("号码:%1").arg(n, 2, 10, QLatin1Char('0')));
        m_bars[n]->Draw();
    }
    // This also counts drawings whose counting failed.
    ++m_drawings;
    ChartBusy = false;
}

bool StatisticsFrame::eventFilter(QObject *watched, QEvent *event)
{
    // The outer switch sits in panel coordinates, so it needs placing here. The frame's own layout
    // follows through resizeEvent when setGeometry changes its size.
    if (watched == m_panel && event->type() == QEvent::Resize) {
        setGeometry(m_panel->rect());
        placeOuterSwitch();
    }
    else if (watched == m_chart && event->type() == QEvent::MouseButtonDblClick)
        cmm_Qiehuan_Click(0);
    // The base result is passed on, so the filter never swallows an event.
    return QFrame::eventFilter(watched, event);
}
