#include "shell/MainLayout.h"
#include "widgets/Controls.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

QString c(const char *array, int index) { return Controls::name(QString::fromLatin1(array), index); }

struct Expect {
    const char *control;
    int index;  // -1: a single control
    char field; // 'l' left, 't' top, 'w' width, 'h' height
    float value;
};

float field(const MainGeometry &g, const Expect &e)
{
    const QString n = e.index < 0 ? QString::fromLatin1(e.control) : c(e.control, e.index);
    const TwipRect r = g.rect(n);
    switch (e.field) {
    case 'l': return r.left;
    case 't': return r.top;
    case 'w': return r.width;
    default: return r.height;
    }
}

MainGeometry laidOut(const WindowSize &size, int conditionTab = 1)
{
    MainGeometry g = MainLayout::designed();
    // Three captions of about 110 pixels each.
    g.topTabsNeed = 5000;
    MainLayout layout(g, [conditionTab] { return conditionTab; });
    layout.windowResized(size);
    // The first showing runs every region's handler.
    layout.Pic_mainTop_Resize();
    layout.Pic_Main_Resize();
    return g;
}

struct SizeCase {
    const char *name;
    WindowSize size;
    std::vector<Expect> expected;
};

void PrintTo(const SizeCase &sc, std::ostream *os) { *os << sc.name; }

class LayoutBySize : public ::testing::TestWithParam<SizeCase> {};

TEST_P(LayoutBySize, PlacesTheControlsByTheRules)
{
    const SizeCase &sc = GetParam();
    const MainGeometry g = laidOut(sc.size);
    for (const Expect &e : sc.expected)
        EXPECT_FLOAT_EQ(field(g, e), e.value) << e.control << "(" << e.index << ")." << e.field;
}

// Values worked out by hand from the rules, in twips.
const SizeCase kSizes[] = {
    {"designed",
     {12720, 12720, 8265},
     {
         // Regions: the main area is the outer width less 100, between the docked strips.
         {"Pic_Main", -1, 't', 660}, {"Pic_Main", -1, 'w', 12620}, {"Pic_Main", -1, 'h', 7230},
         {"StatusBar", -1, 't', 7890}, {"Pic_mainTop", -1, 'w', 12720},
         // 8385 + 4485 reaches the strip's width, and the banner would not
         // fit before the right edge: the tabs give their empty room up to
         // the buttons and the banner, which stands 150 inside the edge.
         {"TabStrip_Top", -1, 'w', 5415}, {"Frame_MainCmm", -1, 'l', 5415},
         {"ImageVudaZAW", -1, 'l', 9900}, {"ImageVudaZAW", -1, 't', -125},
         // History page.
         {"Frm_Sub", 3, 'w', 12620}, {"TDBGridHistory", -1, 'h', 6345}, {"Pic_addHistory", -1, 't', 6345},
         {"TDBGrid_FenBu", -1, 'w', 12620}, {"filterBegin", -1, 'l', 5672.5}, {"filterBegin", -1, 't', 2767.5},
         {"myJinDuCTL1", -1, 'l', 4060}, {"myJinDuCTL1", -1, 't', 2557.5},
         {"ProgressBar_TuBiao", -1, 't', 3037.5}, {"FrameHkaijian", -1, 'l', -5400},
         {"fraCaizongTip", -1, 't', 1290}, {"fraCaizongTip", -1, 'l', 2545},
         {"FrameJindu", -1, 'l', 4442.5}, {"FrameJindu", -1, 't', 2872.5}, {"Frame5", -1, 'l', 0},
         // Conditions page.
         {"Pic_subGuoLuTiaoJian", -1, 't', 6540}, {"TabStrip_TiaoJian", -1, 'w', 12570},
         {"pic_subTiaojian", 4, 'h', 6540}, {"pic_subTiaojian", 10, 'h', 6540}, {"pic_subTiaojian", 9, 'h', 2355},
         {"pic_subTiaojian", 7, 'w', 12620},
         // The odd/even panel (6480 high) is centred in the page with whole offsets.
         {"Frame1_pcMain", -1, 't', 30}, {"Frame1_pcMain", -1, 'l', 3370},
         {"Frame_Suoshui", -1, 't', 2227.5}, {"Frame_Suoshui", -1, 'l', 3340},
         {"Frame_historyGuolu", -1, 'l', 2372.5}, {"Frame_historyGuolu", -1, 't', 585},
         {"Text_tiaojianTip", -1, 'w', 9180}, {"Text_elseTiaojianTip", -1, 'w', 9180},
         {"Text_ZDYhelp", -1, 'w', 3965}, {"List_ZDY", -1, 'w', 12410}, {"List_ZDY", -1, 'h', 3630},
         {"Text_TiaoJianList", -1, 'w', 12570}, {"Text_TiaoJianList", -1, 'h', 6540},
         {"cmm_C7", 2, 'l', 975}, {"cmm_C7", 6, 'l', 4395}, {"cmm_C7", 8, 'l', 975}, {"cmm_C7", 11, 'l', 3540},
         {"Text_ChoseNumberTip", -1, 'w', 6900},
         {"pic_Tuobiao", -1, 'w', 12620}, {"pic_Tuobiao", -1, 't', 2925}, {"pic_Tuobiao", -1, 'h', 3615},
         // Positional page: g = whole(3320 / 6) = 553, q = whole(7434 / 7) = 1062.
         {"List_DingweiNumber", 1, 'l', 553}, {"List_DingweiNumber", 2, 'l', 2966},
         {"List_DingweiNumber", 5, 'l', 10205}, {"List_DingweiNumber", 6, 'l', 2966},
         {"List_DingweiNumber", 7, 'l', 10205}, {"Label_weiCaption", 7, 'l', 7792},
         {"Check_useDingWeiTiaojiao", 34, 'l', 10205}, {"Check_useDingWeiTiaojiao", 36, 'l', 7792},
         {"Frame_dingweiRongcuo", -1, 'w', 11514}, {"Option_DingweiRongcuo", 0, 'l', 1062},
         {"Option_DingweiRongcuo", 7, 'l', 12066}, {"Text_dingweiTip", -1, 'h', 1690},
         // Bets page: the gap whole(3740 / 8) = whole(467.5) goes to the even 468.
         {"Pic_subTouZhu", -1, 't', 6540}, {"cmmTouZhu", 0, 'l', 468}, {"cmmTouZhu", 1, 'l', 2481},
         {"cmmTouZhu", 6, 'l', 11031},
         {"TDBGrid_RZ", -1, 'w', 8495}, {"TDBGrid_RZ", -1, 'h', 6540},
         {"ProgressBar_TouZu_Busy", -1, 't', 3082.5}, {"ProgressBar_TouZu_Busy", -1, 'l', 2410},
         {"cmm_stop", -1, 'l', 6165}, {"cmm_stop", -1, 't', 3082.5},
         {"TextChaoZuoTip", -1, 'l', 8495}, {"TextChaoZuoTip", -1, 'h', 6540}, {"TextChaoZuoTip", -1, 'w', 4125},
         // "其它" and the browser page.
         {"Text_QujianHuafen", -1, 'w', 7500}, {"Text_FenQuTip", -1, 'w', 12180}, {"Text_FenQuTip", -1, 'h', 3880},
         {"Text_TiaojianDY", -1, 'w', 12460}, {"Text_TiaojianDY", -1, 'h', 7070},
         {"frame_BallColor", -1, 'l', 1922.5}, {"frame_BallColor", -1, 't', 967.5},
         {"WebBrowser1", -1, 'h', 7230},
     }},
    {"wide",
     {19440, 19200, 10800},
     {
         {"TabStrip_Top", -1, 'w', 8385}, {"Frame_MainCmm", -1, 'l', 8385},
         // The banner's right edge stands 150 inside the outer width.
         {"ImageVudaZAW", -1, 'l', 16620},
         {"Pic_Main", -1, 'w', 19340}, {"Pic_Main", -1, 'h', 9765}, {"StatusBar", -1, 't', 10425},
         {"TDBGridHistory", -1, 'h', 8880}, {"Frame1_pcMain", -1, 't', 1298}, {"Frame1_pcMain", -1, 'l', 6730},
         {"frame_BallColor", -1, 'l', 5282.5}, {"frame_BallColor", -1, 't', 2235},
         {"cmmTouZhu", 0, 'l', 1308},
     }},
    {"narrow",
     {5800, 5800, 4000},
     {
         {"TabStrip_Top", -1, 'w', 1315}, {"Frame_MainCmm", -1, 'l', 1315}, {"ImageVudaZAW", -1, 'l', 5800},
         {"Pic_Main", -1, 'w', 5700}, {"Pic_Main", -1, 'h', 2965},
         // Smaller than the odd/even panel: pinned to the top left.
         {"Frame1_pcMain", -1, 't', 0}, {"Frame1_pcMain", -1, 'l', 0},
         // The positional lists touch from x = 0; the options keep a gap of whole(1620 / 7).
         {"List_DingweiNumber", 1, 'l', 0}, {"List_DingweiNumber", 2, 'l', 1860}, {"List_DingweiNumber", 5, 'l', 7440},
         {"Option_DingweiRongcuo", 0, 'l', 231}, {"Option_DingweiRongcuo", 1, 'l', 972},
         // Heights that would be negative are clamped to 0.
         {"Text_dingweiTip", -1, 'h', 0}, {"List_ZDY", -1, 'h', 0},
         // The bet buttons lose their gap.
         {"cmmTouZhu", 0, 'l', 0}, {"cmmTouZhu", 1, 'l', 1545},
         // A negative centring is applied as it is.
         {"Frame_historyGuolu", -1, 'l', -1087.5},
         // The ball-colour frame keeps its place on a page smaller than itself:
         // the place the pass for the new height gave it, while the main area
         // still had its old width of 12600.
         {"frame_BallColor", -1, 'l', 1912.5}, {"frame_BallColor", -1, 't', 967},
         {"TDBGrid_RZ", -1, 'w', 1575}, {"TDBGrid_RZ", -1, 'h', 2275},
     }},
    {"smallest",
     {0, 0, 0},
     {
         {"Pic_Main", -1, 'w', 0}, {"Pic_Main", -1, 'h', 0}, {"StatusBar", -1, 't', -375},
         {"TabStrip_Top", -1, 'w', 8385}, {"Frame_MainCmm", -1, 'l', 8385},
         // Sizes that would be negative are refused: the controls keep theirs.
         // No room beside the tool frame: the strip has two rows.
         {"TDBGridHistory", -1, 'w', 0}, {"TDBGridHistory", -1, 'h', 6345}, {"Pic_addHistory", -1, 't', -1770},
         {"TDBGrid_RZ", -1, 'w', 8475}, {"FrameHkaijian", -1, 'l', -5400},
         {"List_DingweiNumber", 2, 'l', 1860},
     }},
};

INSTANTIATE_TEST_SUITE_P(Sizes, LayoutBySize, ::testing::ValuesIn(kSizes),
                         [](const auto &info) { return std::string(info.param.name); });

TEST(MainLayout, TheTabsGiveWayToTheBannerDownToTheirCaptions)
{
    // The banner (2670 wide) stands 150 inside the outer width when the tabs
    // can leave it the room and still hold their captions; else the strip
    // is laid out as designed and the banner goes past the edge.
    const struct {
        float outerWidth;
        float tabsNeed;
        float tabsWidth;
        float bannerLeft;
    } cases[] = {
        {12720, 5000, 5415, 9900}, {12720, 5415, 5415, 9900}, {12720, 5416, 8235, 12720},
        {13800, 5000, 6495, 10980}, {15540, 5000, 8235, 12720}, {15690, 5000, 8385, 12870},
        {19440, 5000, 8385, 16620},
        {9000, 5000, 4515, 9000},
    };
    for (const auto &k : cases) {
        MainGeometry g = MainLayout::designed();
        g.topTabsNeed = k.tabsNeed;
        MainLayout layout(g, [] { return 1; });
        layout.windowResized({k.outerWidth, k.outerWidth, 8265});
        layout.Pic_mainTop_Resize();
        EXPECT_FLOAT_EQ(g.rect(QStringLiteral("TabStrip_Top")).width, k.tabsWidth) << k.outerWidth << " " << k.tabsNeed;
        EXPECT_FLOAT_EQ(g.rect(QStringLiteral("Frame_MainCmm")).left, k.tabsWidth) << k.outerWidth;
        EXPECT_FLOAT_EQ(g.rect(QStringLiteral("ImageVudaZAW")).left, k.bannerLeft) << k.outerWidth << " " << k.tabsNeed;
    }
}

TEST(MainLayout, StatusPanelTwoTakesTheRestOnlyAboveTwoHundred)
{
    const struct {
        float barWidth;
        float expected;
    } cases[] = {{10921, 201}, {10920, 2000}, {10800, 2000}, {14720, 4000}};
    for (const auto &k : cases) {
        MainGeometry g = MainLayout::designed();  // panels 1 and 3: 5000 and 5720
        MainLayout layout(g, [] { return 1; });
        layout.windowResized({k.barWidth, k.barWidth, 8265});
        layout.Pic_Main_Resize();
        EXPECT_FLOAT_EQ(g.panelWidth[1], k.expected) << k.barWidth;
    }
}

TEST(MainLayout, ChartPanelFollowsTheSelectedConditionTab)
{
    const struct {
        int tab;
        bool visible;
        float top;
    } cases[] = {{1, true, 2925}, {2, true, 2145}, {10, true, 2145}, {12, true, 2325}, {14, true, 2460},
                 {15, false, 0},  {18, true, 2355}, {21, true, 2355}, {22, false, 0},   {25, false, 0}};
    for (const auto &k : cases) {
        const MainGeometry g = laidOut({12720, 12720, 8265}, k.tab);
        EXPECT_EQ(g.tuobiaoVisible, k.visible) << "tab " << k.tab;
        if (k.visible) {
            EXPECT_FLOAT_EQ(g.rect(QStringLiteral("pic_Tuobiao")).top, k.top) << "tab " << k.tab;
            EXPECT_FLOAT_EQ(g.rect(QStringLiteral("pic_Tuobiao")).height, 7230 - k.top - 690) << "tab " << k.tab;
        }
    }
}

TEST(MainLayout, APassSlidesTheEntryBoxesOutAgain)
{
    MainGeometry g = laidOut({12720, 12720, 8265});
    g[QStringLiteral("FrameHkaijian")].left = 0;  // the manual entry slid them in
    MainLayout(g, [] { return 1; }).Pic_Main_Resize();
    EXPECT_FLOAT_EQ(g.rect(QStringLiteral("FrameHkaijian")).left, -5400);
}

TEST(MainLayout, TheHistoryStripTakesASecondRowWhenTheRightGroupHasNoRoom)
{
    // The slid-out tool frame ends at 10680 - 5400 = 5280; the search buttons
    // and the two view options need 50 + 6190 beside it: 11520 in all.
    const struct {
        float mainWidth;
        int rows;
    } cases[] = {{19340, 1}, {12620, 1}, {11520, 1}, {11519, 2}, {10700, 2}, {5700, 2}};
    for (const auto &c : cases) {
        const MainGeometry g = laidOut({c.mainWidth + 100, c.mainWidth + 100, 8265});
        ASSERT_FLOAT_EQ(g.rect(QStringLiteral("Pic_Main")).width, c.mainWidth);
        const float H = g.rect(QStringLiteral("Pic_Main")).height;
        const float strip = float(c.rows) * 885;
        EXPECT_FLOAT_EQ(g.rect(QStringLiteral("Pic_addHistory")).height, strip) << c.mainWidth;
        EXPECT_FLOAT_EQ(g.rect(QStringLiteral("Pic_addHistory")).top, H - strip) << c.mainWidth;
        EXPECT_FLOAT_EQ(g.rect(QStringLiteral("TDBGridHistory")).height, H - strip) << c.mainWidth;
        EXPECT_FLOAT_EQ(g.rect(QStringLiteral("TDBGrid_FenBu")).height, H - strip) << c.mainWidth;
        // The tool frame stands in the lowest row, the chooser opens upward
        // from "下载设置" there.
        EXPECT_FLOAT_EQ(g.rect(QStringLiteral("FrameHkaijian")).top, strip - 885 - 30) << c.mainWidth;
        EXPECT_FLOAT_EQ(g.rect(QStringLiteral("fraCaizongTip")).top, H - 885 - 5145 + 90) << c.mainWidth;
        // A second pass over the result changes nothing.
        MainGeometry again = g;
        MainLayout layout(again, [] { return 1; });
        layout.windowResized({c.mainWidth + 100, c.mainWidth + 100, 8265});
        layout.Pic_mainTop_Resize();
        layout.Pic_Main_Resize();
        EXPECT_EQ(again.rects, g.rects) << c.mainWidth;
    }
}

TEST(MainLayout, EveryPassGivesTheSameResult)
{
    MainGeometry once = laidOut({15000, 14880, 9000});
    MainGeometry twice = once;
    MainLayout layout(twice, [] { return 1; });
    layout.windowResized({15000, 14880, 9000});
    layout.Pic_mainTop_Resize();
    layout.Pic_Main_Resize();
    EXPECT_EQ(once.rects, twice.rects);
    EXPECT_EQ(once.panelWidth, twice.panelWidth);
}

TEST(MainLayout, NestedHandlersRunInsideThePassThatChangedTheSize)
{
    MainGeometry g = laidOut({12720, 12720, 8265});
    QStringList calls;
    MainLayout layout(g, [] { return 1; }, [&](const QString &name) {
        // The new size is in place, and the steps after the change have not run yet.
        const TwipRect r = g.rect(name);
        calls << QStringLiteral("%1 %2x%3 fenbu %4")
                     .arg(name)
                     .arg(r.width)
                     .arg(r.height)
                     .arg(g.rect(QStringLiteral("TDBGrid_FenBu")).width);
    });
    // Wider and taller: docking changes the height (one pass), Form_Resize the width (a second).
    layout.windowResized({16000, 16000, 9000});
    EXPECT_EQ(calls, (QStringList{QStringLiteral("pic_Tuobiao 12620x4350 fenbu 12620"),
                                  QStringLiteral("Pic_addHistory 15900x885 fenbu 12620"),
                                  QStringLiteral("pic_Tuobiao 15900x4350 fenbu 15900")}));
}

}  // namespace
