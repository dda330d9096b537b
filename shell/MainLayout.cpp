/*
 * Keeps the main window's geometry as twip rectangles in a MainGeometry keyed by control name and
 * recomputes it when the window changes size. windowResized docks the top strip, the status bar
 * and the main area. Each setWidth or setHeight that really changes a size goes to sizeChanged,
 * which at once runs Pic_Main_Resize or Pic_mainTop_Resize, or hands Pic_addHistory and
 * pic_Tuobiao to the hook. Pic_Main_Resize lays out the pages in order, each step reading sizes
 * that earlier steps set.
 */
#include "shell/MainLayout.h"

#include "conditions/ConditionTabs.h"
#include "shell/StatusBarTexts.h"
#include "store/ui/HistoryStrip.h"
#include "widgets/Controls.h"

#include <cmath>

// Converts at 1440 twips per inch and rounds the two edges rather than the width, so rectangles
// that touch in twips still touch in pixels. At 96 dpi the factor is 1/15: left 15 and width 20
// give x0 = 1 and x1 = lround(35/15) = 2, a width of 1.
QRect TwipRect::toPixels(double dpiX, double dpiY) const
{
    const double fx = dpiX / 1440.0, fy = dpiY / 1440.0;
    const int x0 = int(std::lround(left * fx)), x1 = int(std::lround((left + width) * fx));
    const int y0 = int(std::lround(top * fy)), y1 = int(std::lround((top + height) * fy));
    return QRect(x0, y0, x1 - x0, y1 - y0);
}

// Rounds in the current rounding mode; under the default mode halves go to the even neighbour, so
// 2.5 gives 2 and 3.5 gives 4.
float MainLayout::whole(float x) { return std::nearbyint(x); }

// Either callback may be empty: without selectedConditionTab the condition layout takes tab 1, and
// without the hook the resizes of Pic_addHistory and pic_Tuobiao report nothing.
MainLayout::MainLayout(MainGeometry &geometry, std::function<int()> selectedConditionTab, ResizeHook hook)
    : m_g(geometry), m_selectedConditionTab(std::move(selectedConditionTab)), m_hook(std::move(hook))
{
}

namespace {
struct Designed {
    const char *name;
    int index;  // -1: not an array element
    float left, top, width, height;
};

// Designed geometry (left, top, width, height) of the controls the layout reads
// or places. Sizes the layout sets are given as they stand in the designed
// client area of 12720 x 8265.
constexpr Designed kDesigned[] = {
    // Regions of the window.
    {"Pic_mainTop", -1, 0, 0, 12720, 660},
    {"StatusBar", -1, 0, 7890, 12720, 375},
    {"Pic_Main", -1, 0, 660, 12600, 7230},
    // Top strip.
    {"TabStrip_Top", -1, -15, 45, 8385, 630},
    {"Frame_MainCmm", -1, 8520, -75, 4485, 705},
    {"cmm_kuaisusezi", -1, 0, 150, 1705, 510},
    {"cmm_jixuan", -1, 1875, 150, 1020, 510},
    {"cmm_sybz", -1, 3030, 150, 1425, 510},
    {"cmm_kjqk", -1, 2355, -135, 1705, 510},
    {"cmm_Autochosenumber", -1, 1560, -120, 1485, 510},
    {"ImageVudaZAW", -1, 0, 0, 2670, 900},
    // Main area.
    {"myJinDuCTL1", -1, 4050, 2557, 4500, 1230},
    // History page.
    {"TDBGridHistory", -1, 0, 0, 12600, 6345},
    {"TDBGrid_FenBu", -1, 0, 0, 12600, 6345},
    {"Pic_addHistory", -1, 0, 6345, 12600, 885},
    {"FrameHkaijian", -1, -15, -30, 10680, 780},
    {"TextHistory", 0, 1500, 293, 1200, 315},
    {"TextHistory", 1, 3025, 293, 375, 315},
    {"TextHistory", 2, 3525, 293, 375, 315},
    {"TextHistory", 3, 4025, 293, 375, 315},
    {"TextHistory", 4, 4525, 293, 375, 315},
    {"TextHistory", 5, 5025, 293, 375, 315},
    {"newBtnHistory", 7, 9675, 90, 980, 330},
    {"filterBegin", -1, 5662, 2767, 1275, 810},
    {"cmmTisi", -1, 3577, 2595, 5445, 1155},
    {"ProgressBar_TuBiao", -1, 4080, 3037, 4440, 270},
    {"FrameJindu", -1, 4432, 2872, 3735, 600},
    {"Frame5", -1, 120, 0, 3735, 600},
    {"fraCaizongTip", -1, 5550, 1290, 4440, 5145},
    // Conditions page.
    {"Pic_subGuoLuTiaoJian", -1, 0, 6540, 12600, 690},
    {"TabStrip_TiaoJian", -1, 50, 0, 12550, 690},
    {"pic_subTiaojian", 0, 0, 0, 12600, 2925},
    {"pic_subTiaojian", 1, 0, 0, 12600, 2145},
    {"pic_subTiaojian", 2, 0, 0, 12600, 2325},
    {"pic_subTiaojian", 3, 0, 0, 12600, 2460},
    {"pic_subTiaojian", 4, 0, 0, 12600, 6540},
    {"pic_subTiaojian", 5, 0, 0, 12600, 6540},
    {"pic_subTiaojian", 6, 0, 0, 12600, 6540},
    {"pic_subTiaojian", 7, 0, 0, 12600, 6540},
    {"pic_subTiaojian", 8, 0, 0, 12600, 6540},
    {"pic_subTiaojian", 9, 0, 0, 12600, 2355},
    {"pic_subTiaojian", 10, 0, 0, 12600, 6540},
    {"pic_Tuobiao", -1, 0, 2925, 12600, 3615},
    {"cmm_C7", 1, 120, 300, 735, 615},
    {"cmm_C7", 2, 975, 300, 735, 615},
    {"cmm_C7", 3, 1830, 300, 735, 615},
    {"cmm_C7", 4, 2685, 300, 735, 615},
    {"cmm_C7", 5, 3540, 300, 735, 615},
    {"cmm_C7", 6, 4395, 300, 735, 615},
    {"cmm_C7", 7, 120, 1035, 735, 615},
    {"cmm_C7", 8, 975, 1035, 735, 615},
    {"cmm_C7", 9, 1830, 1035, 735, 615},
    {"cmm_C7", 10, 2685, 1035, 735, 615},
    {"cmm_C7", 11, 3540, 1035, 735, 615},
    {"Text_ChoseNumberTip", -1, 5640, 120, 6880, 2790},
    {"Text_tiaojianTip", -1, 3360, 120, 9160, 1905},
    {"Text_elseTiaojianTip", -1, 3360, 120, 9160, 2115},
    // The group tabs are shown in two rows over the group's controls.
    {"TabStrip_ZDYchose", -1, 105, 30, 12390, 690},
    {"Text_ZDYhelp", -1, 8550, 780, 3945, 1995},
    {"List_ZDY", -1, 105, 2880, 12390, 3630},
    {"Text_TiaoJianList", -1, 0, 0, 12550, 6540},
    {"Frame_Suoshui", -1, 3330, 2227, 5940, 2085},
    {"Frame_historyGuolu", -1, 2362, 585, 7875, 5370},
    {"Frame1_pcMain", -1, 3360, 0, 5880, 6480},
    {"Label_weiCaption", 1, 390, 120, 2220, 255},
    {"Label_weiCaption", 2, 2640, 120, 2220, 255},
    {"Label_weiCaption", 3, 4890, 120, 2220, 255},
    {"Label_weiCaption", 4, 7140, 120, 2220, 255},
    {"Label_weiCaption", 5, 9390, 120, 2220, 255},
    {"Check_useDingWeiTiaojiao", 30, 390, 420, 2220, 300},
    {"Check_useDingWeiTiaojiao", 31, 2640, 420, 2220, 300},
    {"Check_useDingWeiTiaojiao", 32, 4890, 420, 2220, 300},
    {"Check_useDingWeiTiaojiao", 33, 7140, 420, 2220, 300},
    {"Check_useDingWeiTiaojiao", 34, 9390, 420, 2220, 300},
    {"List_DingweiNumber", 1, 390, 780, 1860, 1905},
    {"List_DingweiNumber", 2, 2640, 780, 1860, 1905},
    {"List_DingweiNumber", 3, 4890, 780, 1860, 1905},
    {"List_DingweiNumber", 4, 7140, 780, 1860, 1905},
    {"List_DingweiNumber", 5, 9390, 780, 1860, 1905},
    {"Label_weiCaption", 6, 390, 2805, 2220, 255},
    {"Label_weiCaption", 0, 390, 3105, 2220, 255},
    {"Check_useDingWeiTiaojiao", 35, 390, 3405, 2220, 300},
    {"List_DingweiNumber", 6, 2640, 2805, 1860, 1005},
    {"Label_weiCaption", 7, 7140, 2805, 2220, 255},
    {"Label_weiCaption", 8, 7140, 3105, 2220, 255},
    {"Check_useDingWeiTiaojiao", 36, 7140, 3405, 2220, 300},
    {"List_DingweiNumber", 7, 9390, 2805, 1860, 1005},
    {"Frame_dingweiRongcuo", -1, 390, 3900, 10860, 780},
    {"Option_DingweiRongcuo", 0, 690, 300, 510, 315},
    {"Option_DingweiRongcuo", 1, 1920, 300, 510, 315},
    {"Option_DingweiRongcuo", 2, 3150, 300, 510, 315},
    {"Option_DingweiRongcuo", 3, 4380, 300, 510, 315},
    {"Option_DingweiRongcuo", 4, 5610, 300, 510, 315},
    {"Option_DingweiRongcuo", 5, 6840, 300, 510, 315},
    {"Option_DingweiRongcuo", 6, 8070, 300, 510, 315},
    {"Option_DingweiRongcuo", 7, 9300, 300, 510, 315},
    {"Text_dingweiTip", -1, 390, 4800, 10860, 1690},
    // Bets page.
    {"TDBGrid_RZ", -1, 0, 0, 8475, 6540},
    {"TextChaoZuoTip", -1, 8475, 0, 4125, 6540},
    {"Pic_subTouZhu", -1, 0, 6540, 12600, 690},
    {"cmmTouZhu", 0, 540, 105, 1545, 450},
    {"cmmTouZhu", 1, 2625, 105, 1710, 450},
    {"cmmTouZhu", 2, 4875, 105, 1125, 450},
    {"cmmTouZhu", 3, 6540, 105, 1125, 450},
    {"cmmTouZhu", 4, 8205, 105, 1125, 450},
    {"cmmTouZhu", 5, 9870, 105, 1125, 450},
    {"cmmTouZhu", 6, 11535, 105, 1125, 450},
    {"ProgressBar_TouZu_Busy", -1, 2400, 3082, 3675, 375},
    {"cmm_stop", -1, 6155, 3082, 675, 375},
    // The "其它" page and the browser page.
    {"Frame_QJnumber", -1, 360, 240, 4440, 2910},
    {"Text_QujianHuafen", -1, 5040, 240, 7480, 2910},
    {"Text_FenQuTip", -1, 360, 3270, 12160, 3880},
    {"Text_TiaojianDY", -1, 80, 80, 12440, 7070},
    {"frame_BallColor", -1, 1912, 967, 8775, 5295},
    {"WebBrowser1", -1, 0, 0, 12600, 7230},
};
}  // namespace

// Array elements are keyed through Controls::name. The six pages Frm_Sub 0..5 start at Pic_Main's
// designed size, with the designed panel widths and the chart panel shown.
MainGeometry MainLayout::designed()
{
    MainGeometry g;
    for (const Designed &d : kDesigned) {
        const QString name = QString::fromLatin1(d.name);
        g[d.index < 0 ? name : Controls::name(name, d.index)] = {d.left, d.top, d.width, d.height};
    }
    for (int i = 0; i <= 5; ++i)
        g[Controls::name(QStringLiteral("Frm_Sub"), i)] = {0, 0, 12600, 7230};
    g.panelWidth = StatusBarTexts::kDesignedPanelWidths;
    g.tuobiaoVisible = true;
    return g;
}

void MainLayout::setWidth(const QString &n, float v)
{
    // A negative width is dropped, and a width the control already has returns before sizeChanged,
    // so the resize handling runs only on a real change and a chain of resizes stops once the
    // sizes settle.
    if (v < 0)
        return;
    TwipRect &r = m_g[n];
    if (r.width == v)
        return;
    r.width = v;
    sizeChanged(n, true);
}

void MainLayout::setHeight(const QString &n, float v)
{
    // The same rules as setWidth apply; passing false keeps a height change of Pic_mainTop from
    // re-laying the top strip.
    if (v < 0)
        return;
    TwipRect &r = m_g[n];
    if (r.height == v)
        return;
    r.height = v;
    sizeChanged(n, false);
}

// Only the names tested here react to a size change; any other control, the six pages included,
// just takes the new value.
void MainLayout::sizeChanged(const QString &n, bool widthChanged)
{
    // The resize event of a control runs at once, inside the code that
    // changed its size.
    if (n == QLatin1String("Pic_Main"))
        Pic_Main_Resize();
    else if (n == QLatin1String("Pic_mainTop") && widthChanged)
        Pic_mainTop_Resize();
    else if ((n == QLatin1String("Pic_addHistory") || n == QLatin1String("pic_Tuobiao")) && m_hook)
        m_hook(n);
}

// Centres n in on's own coordinates from the two sizes alone, without adding on's left or top: a
// control 100 wide in one 300 wide gets left 100. A larger control gets a negative offset.
// topFirst only orders the two moves.
void MainLayout::centreOn(const QString &n, const QString &on, bool topFirst)
{
    const float l = (width(on) - width(n)) / 2, t = (height(on) - height(n)) / 2;
    if (topFirst) {
        setTop(n, t);
        setLeft(n, l);
    } else {
        setLeft(n, l);
        setTop(n, t);
    }
}

void MainLayout::windowResized(const WindowSize &size)
{
    // Stored first, because the width change of Pic_mainTop below runs Pic_mainTop_Resize, which
    // reads the outer width from here.
    m_size = size;
    // Docking: the top strip and the status bar take the client width, the
    // main area the height between them.
    const QString top = QStringLiteral("Pic_mainTop"), bar = QStringLiteral("StatusBar"),
                  main = QStringLiteral("Pic_Main");
    setLeft(top, 0);
    setTop(top, 0);
    setHeight(top, kTopStripHeight);
    setWidth(top, size.clientWidth);
    setLeft(bar, 0);
    setHeight(bar, kStatusBarHeight);
    setTop(bar, size.clientHeight - kStatusBarHeight);
    setWidth(bar, size.clientWidth);
    setLeft(main, 0);
    setTop(main, kTopStripHeight);
    // This height change runs Pic_Main_Resize with the old width; Form_Resize then sets the width
    // and runs it again only if the width changed. The floor keeps a client shorter than both
    // strips from giving a negative height, which setHeight would drop.
    setHeight(main, std::max(0.0f, size.clientHeight - kTopStripHeight - kStatusBarHeight));
    Form_Resize();
}

// The width comes from the outer width, not the client width: an outer width of 12840 at left 0
// gives 12740.
void MainLayout::Form_Resize()
{
    const QString main = QStringLiteral("Pic_Main");
    // A window narrower than 100 twips would ask for a negative width.
    setWidth(main, std::max(0.0f, m_size.outerWidth - 2 * left(main) - 100));
}

void MainLayout::Pic_mainTop_Resize()
{
    const QString tabs = QStringLiteral("TabStrip_Top"), cmm = QStringLiteral("Frame_MainCmm"),
                  image = QStringLiteral("ImageVudaZAW"), strip = QStringLiteral("Pic_mainTop");
    // The tabs start from their designed 8385 on each call and shrink only to fit beside the
    // button frame: a strip of 12000 with the frame's 4485 leaves the tabs 7515.
    setWidth(tabs, 8385);
    if (width(tabs) + width(cmm) >= width(strip))
        setWidth(tabs, width(strip) - width(cmm));
    setTop(image, top(cmm) - 50);
    // With an outer width of 12840 and a banner of 2670, the banner's left is 10020.
    setLeft(image, m_size.outerWidth - width(image) - 150);
    // The tabs leave the rest of their strip empty: where the banner would
    // not fit before the right edge and that room makes it fit, the strip
    // gives the room up (never narrower than its captions), so the banner
    // is in sight at the window's first size.
    const float roomForTabs = left(image) - width(cmm);
    // Continuing that example, the room is 10020 - 4485 = 5535. Tabs of 7515 exceed it, so when
    // topTabsNeed is at most 5535 they shrink to 5535, and the button frame then ends exactly at
    // the banner's left.
    if (width(tabs) > roomForTabs && roomForTabs >= m_g.topTabsNeed)
        setWidth(tabs, roomForTabs);
    setLeft(cmm, width(tabs));
    // The banner never covers the buttons; in a window too narrow even for
    // that it goes past the edge.
    if (left(cmm) + width(cmm) > left(image))
        setLeft(image, left(cmm) + width(cmm));
}

void MainLayout::Pic_Main_Resize()
{
    const float W = width(QStringLiteral("Pic_Main")), H = height(QStringLiteral("Pic_Main"));
    // sizeChanged ignores the page names, so these calls start no further layout.
    for (int i = 0; i <= 5; ++i) {
        const QString page = Controls::name(QStringLiteral("Frm_Sub"), i);
        setLeft(page, 0);
        setTop(page, 0);
        setHeight(page, H);
        setWidth(page, W);
    }
    // The order is needed: the history page places the strip and tool frame that the chooser below
    // is set against, and the condition pages set Pic_subTouZhu, whose width the bets page spreads
    // its buttons over.
    layoutHistoryPage(W, H);
    layoutConditionPages(W, H);
    layoutBetsPage(W, H);
    layoutOtherPages(W, H);

    // Status bar: panel 2 takes what panels 1 and 3 leave, when that is worth it.
    m_g.panelWidth[1] = StatusBarTexts::panel2Width(width(QStringLiteral("StatusBar")), m_g.panelWidth[0],
                                                    m_g.panelWidth[2], m_g.panelWidth[1]);

    // The lottery-type chooser opens upward from "下载设置", against the
    // slid-out tool frame.
    const QString chooser = QStringLiteral("fraCaizongTip"),
                  btn = Controls::name(QStringLiteral("newBtnHistory"), 7), tools = QStringLiteral("FrameHkaijian");
    // The tool frame's top counts only as its shift from HistoryStrip::kToolsTop, so the chooser
    // moves down with the frame when the strip needs more rows; its bottom lies kToolsTop above
    // the button's top in page coordinates.
    setTop(chooser, top(QStringLiteral("Pic_addHistory")) + top(tools) - HistoryStrip::kToolsTop - height(chooser) +
                        top(btn));
    // The frame's left is negative once the frame has slid, so the button's centre is taken across
    // it.
    setLeft(chooser, left(tools) + left(btn) + width(btn) / 2 - width(chooser) / 2);

    const QString grid = QStringLiteral("TDBGridHistory"), jindu = QStringLiteral("FrameJindu");
    setLeft(QStringLiteral("Frame5"), 0);
    // Unlike centreOn, this adds the grid's own left and top.
    setLeft(jindu, (width(grid) - width(jindu)) / 2 + left(grid));
    setTop(jindu, (height(grid) - height(jindu)) / 2 + top(grid));
}

void MainLayout::layoutHistoryPage(float W, float H)
{
    const QString grid = QStringLiteral("TDBGridHistory"), strip = QStringLiteral("Pic_addHistory"),
                  fenbu = QStringLiteral("TDBGrid_FenBu"), tools = QStringLiteral("FrameHkaijian");
    // Slide the tool frame left until the manual-entry boxes are out of sight;
    // the strip takes the rows the frame and the right group need beside it.
    const QString last = Controls::name(QStringLiteral("TextHistory"), 5);
    // The designed 5025 + 375 gives -5400, so 5280 of the frame's 10680 twips stay in sight.
    setLeft(tools, -(left(last) + width(last)));
    // HistoryStrip::rows gets the page width and the frame's visible right edge; the frame's top
    // and the strip's height follow from the row count.
    const int rows = HistoryStrip::rows(W, left(tools) + width(tools));
    setTop(tools, HistoryStrip::toolsTop(rows));
    setHeight(strip, float(rows) * HistoryStrip::kRowHeight);

    setLeft(grid, 0);
    setTop(grid, 0);
    setWidth(grid, W);
    setHeight(grid, H - height(strip));
    setLeft(strip, 0);
    setTop(strip, H - height(strip));
    setWidth(strip, W);
    setLeft(fenbu, 0);
    setTop(fenbu, 0);
    setWidth(fenbu, width(grid));
    setHeight(fenbu, height(grid));

    // These centre by size alone; the grid stands at 0,0, so the result is also their place on the
    // page.
    for (const char *overlay : {"filterBegin", "cmmTisi", "myJinDuCTL1"})
        centreOn(QString::fromLatin1(overlay), grid, false);
    centreOn(QStringLiteral("ProgressBar_TuBiao"), fenbu, false);
}

void MainLayout::layoutConditionPages(float W, float H)
{
    const QString strip = QStringLiteral("Pic_subGuoLuTiaoJian"), tabs = QStringLiteral("TabStrip_TiaoJian");
    setTop(strip, H - height(strip));
    setLeft(strip, 0);
    setWidth(strip, W);
    setWidth(tabs, W - left(tabs));

    auto page = [](int i) { return Controls::name(QStringLiteral("pic_subTiaojian"), i); };
    // Set first because the loop copies page 0's width to all eleven pages, page 0 included.
    setWidth(page(0), W);
    for (int i = 0; i <= 10; ++i) {
        setTop(page(i), 0);
        setLeft(page(i), 0);
        setWidth(page(i), width(page(0)));
    }
    // Pages 4 to 8 and 10 fill the room above the strip; pages 0 to 3 and 9 keep their designed
    // heights.
    setHeight(page(4), H - height(strip));
    for (int i : {5, 6, 7, 8, 10})
        setHeight(page(i), height(page(4)));

    // Page contents.
    const QString pc = QStringLiteral("Frame1_pcMain");
    // Rounded to whole twips with a floor at zero, so on a smaller page the frame stays at the top
    // or left rather than going negative.
    float v = whole((height(page(10)) - height(pc)) / 2);
    setTop(pc, v > 0 ? v : 0);
    v = whole((width(page(10)) - width(pc)) / 2);
    setLeft(pc, v > 0 ? v : 0);
    centreOn(QStringLiteral("Frame_Suoshui"), page(5), true);
    centreOn(QStringLiteral("Frame_historyGuolu"), page(7), false);

    const QString tip = QStringLiteral("Text_tiaojianTip");
    setWidth(tip, width(page(1)) - left(tip) - 80);
    setWidth(QStringLiteral("Text_elseTiaojianTip"), width(tip));

    const QString help = QStringLiteral("Text_ZDYhelp"), zdy = QStringLiteral("List_ZDY"),
                  zdyTabs = QStringLiteral("TabStrip_ZDYchose");
    // The help box keeps a right margin equal to the tab strip's left, and the list keeps its own
    // left on both sides.
    setWidth(help, whole(width(page(4)) - left(help) - left(zdyTabs)));
    setWidth(zdy, width(page(4)) - 2 * left(zdy));
    // The list ends the tab strip's top above the page's bottom.
    setHeight(zdy, std::max(0.0f, whole(height(page(4)) - top(zdy) - top(zdyTabs))));

    const QString list = QStringLiteral("Text_TiaoJianList");
    setTop(list, 0);
    setLeft(list, 0);
    setWidth(list, width(page(6)) - 50);
    setHeight(list, height(page(6)));

    // The number buttons stand one after another with the first button's margin between them.
    auto c7 = [](int i) { return Controls::name(QStringLiteral("cmm_C7"), i); };
    // Buttons 1..6 and 7..11 form two rows, each spaced by its row's first left: with 120 and
    // width 735, button 2 goes to 975 and button 3 to 1830.
    for (int i = 2; i <= 6; ++i)
        setLeft(c7(i), left(c7(i - 1)) + width(c7(i - 1)) + left(c7(1)));
    for (int i = 8; i <= 11; ++i)
        setLeft(c7(i), left(c7(i - 1)) + width(c7(i - 1)) + left(c7(7)));
    const QString pickTip = QStringLiteral("Text_ChoseNumberTip");
    setWidth(pickTip, width(page(0)) - left(pickTip) - 80);

    const QString chart = QStringLiteral("pic_Tuobiao");
    setWidth(chart, W);
    setLeft(chart, 0);

    layoutPositionalPage();

    // The bets strip lines up with the condition tab strip.
    const QString bets = QStringLiteral("Pic_subTouZhu");
    setTop(bets, top(strip));
    setLeft(bets, 0);
    setWidth(bets, width(strip));

    // The chart panel fills the room between a short page and the tab strip.
    if (const auto k = ConditionTabs::chartPageOfTab(m_selectedConditionTab ? m_selectedConditionTab() : 1)) {
        m_g.tuobiaoVisible = true;
        setTop(chart, height(page(*k)));
        setHeight(chart, H - height(page(*k)) - height(strip));
    } else {
        m_g.tuobiaoVisible = false;
    }
}

void MainLayout::layoutPositionalPage()
{
    const QString page = Controls::name(QStringLiteral("pic_subTiaojian"), 8),
                  frame = QStringLiteral("Frame_dingweiRongcuo");
    auto list = [](int k) { return Controls::name(QStringLiteral("List_DingweiNumber"), k); };
    auto label = [](int k) { return Controls::name(QStringLiteral("Label_weiCaption"), k); };
    auto check = [](int k) { return Controls::name(QStringLiteral("Check_useDingWeiTiaojiao"), k); };
    auto option = [](int k) { return Controls::name(QStringLiteral("Option_DingweiRongcuo"), k); };

    // Five list columns with six gaps: a page of 12600 with lists of 1860 gives (12600 - 9300) / 6
    // = 550.
    const float g = std::max(0.0f, whole((width(page) - 5 * width(list(1))) / 6));
    for (const QString &n : {list(1), label(1), check(30), frame})
        setLeft(n, g);
    // The frame spans the five columns and the four gaps between them, 11500 in that example.
    setWidth(frame, width(page) - 2 * g);
    for (int k = 2; k <= 5; ++k) {
        const float l = left(list(k - 1)) + width(list(k - 1)) + g;
        setLeft(list(k), l);
        setLeft(label(k), l);
        // Check boxes 30..34 belong to columns 1..5, hence k + 29.
        setLeft(check(k + 29), l);
    }
    // The second row follows the columns of the first.
    for (const QString &n : {label(0), label(6), check(35)})
        setLeft(n, left(list(1)));
    // List 6 goes to column 2 and list 7 to column 5, beside their captions in columns 1 and 4.
    setLeft(list(6), left(list(2)));
    for (const QString &n : {label(8), label(7), check(36)})
        setLeft(n, left(list(4)));
    setLeft(list(7), left(list(5)));

    // With the frame at 11500 and options of 510, this gives (11500 - 4080) / 7 = 1060.
    const float q = std::max(0.0f, whole((width(frame) - 8 * width(option(0))) / 7));
    setLeft(option(0), q);
    for (int k = 1; k <= 7; ++k)
        setLeft(option(k), left(option(k - 1)) + width(option(k - 1)) + q);

    const QString tip = QStringLiteral("Text_dingweiTip");
    setWidth(tip, width(frame));
    setLeft(tip, left(frame));
    setHeight(tip, std::max(0.0f, whole(height(page) - top(tip) - 50)));
}

void MainLayout::layoutBetsPage(float W, float H)
{
    const QString strip = QStringLiteral("Pic_subTouZhu");
    auto button = [](int i) { return Controls::name(QStringLiteral("cmmTouZhu"), i); };
    float sum = 0;
    for (int i = 0; i <= 6; ++i)
        sum += width(button(i));
    // The sum is rounded once, and eight gaps are taken for seven buttons, one before each and one
    // after the last: widths summing to 8880 on a 12600 strip give 3720 / 8 = 465.
    const float s = whole(sum);
    const float gap = std::max(0.0f, whole((width(strip) - s) / 8));
    setLeft(button(0), gap);
    for (int i = 1; i <= 6; ++i)
        setLeft(button(i), left(button(i - 1)) + gap + width(button(i - 1)));

    const QString grid = QStringLiteral("TDBGrid_RZ"), log = QStringLiteral("TextChaoZuoTip"),
                  bar = QStringLiteral("ProgressBar_TouZu_Busy"), stop = QStringLiteral("cmm_stop");
    // The log keeps its designed width and stands right after the grid, which takes the rest of
    // the width.
    setWidth(grid, W - width(log));
    setHeight(grid, H - height(strip));
    centreOn(bar, grid, true);
    setLeft(stop, width(bar) + left(bar) + 80);
    setTop(stop, top(bar));
    setHeight(log, height(grid));
    setLeft(log, width(grid));
}

void MainLayout::layoutOtherPages(float W, float H)
{
    const QString zones = QStringLiteral("Text_QujianHuafen"), tip = QStringLiteral("Text_FenQuTip"),
                  text = QStringLiteral("Text_TiaojianDY"), balls = QStringLiteral("frame_BallColor"),
                  browser = QStringLiteral("WebBrowser1");
    // The zone texts keep 80 twips free on the right (the tip also at the bottom), and the
    // definition text keeps 80 on every side.
    setWidth(zones, W - left(zones) - 80);
    setWidth(tip, W - left(tip) - 80);
    setHeight(tip, H - top(tip) - 80);
    setLeft(text, 80);
    setTop(text, 80);
    setWidth(text, W - 160);
    setHeight(text, H - 160);
    // On a page smaller than the ball-colour frame it keeps its last place.
    if (W > width(balls))
        setLeft(balls, (W - width(balls)) / 2);
    if (H > height(balls))
        setTop(balls, (H - height(balls)) / 2);
    setLeft(browser, 0);
    setTop(browser, 0);
    setHeight(browser, H);
    setWidth(browser, W);
}
