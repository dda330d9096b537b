// The value lists and in-use boxes of the numbered conditions, driven by
// clicks on their check marks and boxes: the rows written, the tips, the
// in-use box of the second list, the redraw request and the footers' view.

#include "ConditionPagesFixture.h"

#include "conditions/ui/ValueListPanels.h"

namespace {

// Tips use CRLF line breaks, so the expected tips are assembled from this constant.
const QString CRLF = QStringLiteral("\r\n");

class ValueListPageTest : public ConditionPagesFixture {
protected:
    ValueListPanels *lists() const { return page->valueLists(); }
};

// One case of the mark-click table: the tab to open, how to reach its list on the shared panel,
// the row to click and what that click must do.
struct MarkCase {
    const char *what;
    int tab;
    // list is called only after openTab, so each case reaches the widget the panel holds for that
    // tab.
    std::function<QListWidget *(ValueListPanels *)> list;
    int row;
    int id;            // the row written
    int condition;     // the in-use switch the click may change (0: none)
    int useAfter;      // its 使用情况 afterwards
    bool redraw;       // the chart's redraw button is asked for
};

TEST_F(ValueListPageTest, MarksAreStoredInTheirBlock)
{
    // These are factories for the list accessors; tj and qj capture the side or zone index in the
    // lambda they return.
    auto main = [](ValueListPanels *p) { return p->List_TiaoJian(); };
    auto second = [](ValueListPanels *p) { return p->List_TiaojianElse(); };
    auto tj = [](int i) { return [i](ValueListPanels *p) { return p->List_TJ(i); }; };
    auto qj = [](int k) { return [k](ValueListPanels *p) { return p->List_QJ(k); }; };
    // On tab 2, row 4 writes ID 1019 and row 0 writes 1015, so row r there maps to ID 1015 + r.
    // Cases on tabs 16 to 21 also expect their condition switch to be 1 after a first mark.
    const std::vector<MarkCase> cases = {
        {"和值 19", 2, main, 4, 1019, 0, 0, true},
        {"和值 15", 2, main, 0, 1015, 0, 0, true},
        {"奇数和值 0", 3, main, 0, 2000, 0, 0, true},
        {"跨度 10", 5, main, 6, 3310, 0, 0, true},
        {"连号=2+2 by its place, not its text", 7, main, 2, 3452, 0, 0, true},
        {"连号=5", 7, main, 6, 3456, 0, 0, true},
        {"AC值 10", 10, main, 9, 3610, 0, 0, true},
        {"奇数个数 3", 11, tj(0), 3, 3643, 0, 0, false},
        {"小数个数 2 on 大小比", 12, tj(1), 2, 3672, 0, 0, false},
        {"高尾码个数 5", 13, tj(0), 5, 3685, 0, 0, false},
        {"区间3 count 1", 14, qj(3), 1, 3721, 0, 0, false},
        {"区间4 count 5", 14, qj(4), 5, 3735, 0, 0, false},
        {"尾数形式 3,1,1: the first mark switches 37 on", 16, second, 3, 4003, 37, 1, true},
        {"头数形式 5", 17, second, 2, 4072, 42, 1, true},
        {"头数和值 3", 18, second, 3, 4083, 43, 1, true},
        {"尾数和值 41", 19, second, 41, 4141, 44, 1, true},
        {"温度值5 19", 20, second, 19, 4179, 46, 1, true},
        {"温度值10 0", 21, second, 0, 4180, 47, 1, true},
    };
    for (const MarkCase &c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_NO_FATAL_FAILURE(openTab(c.tab));
        QListWidget *list = c.list(lists());
        // before is read from the store, and the row's check state must agree with it before the
        // click. Each case therefore holds whatever the delivered set marks.
        const bool before = store.readValue(c.id) > 0;
        ASSERT_EQ(list->item(c.row)->checkState() == Qt::Checked, before);
        // Calls are cleared so that chartSettingChanged is counted for this click only.
        services.calls.clear();

        ASSERT_NO_FATAL_FAILURE(clickMark(list, c.row));
        // A click flips the stored value between 0 and 1.
        EXPECT_EQ(store.readValue(c.id), before ? 0 : 1);
        EXPECT_EQ(services.count(QStringLiteral("chartSettingChanged")), c.redraw ? 1 : 0);
        // The switch is compared with useAfter only when the click adds a mark.
        if (c.condition && !before) {
            EXPECT_EQ(store.readUse(c.condition), c.useAfter);
        }

        // The second click restores the value, so later cases see the store as delivered.
        ASSERT_NO_FATAL_FAILURE(clickMark(list, c.row));
        EXPECT_EQ(store.readValue(c.id), before ? 1 : 0) << "unmarked again";
    }
}

TEST_F(ValueListPageTest, TheTipFollowsTheMarks)
{
    openTab(2);
    // The tip shows a heading framed by CRLFs, then the marked values as fullwidth-digit ranges.
    // The delivered set marks 19 to 40.
    EXPECT_EQ(lists()->tiaojianTipText(), CRLF + QStringLiteral("当前取值阅览：") + CRLF + CRLF + QStringLiteral("[１９-４０]"));
    // Row 0 adds 15 as its own range. Row 10 unmarks 25, which splits 19-40 into 19-24 and 26-40.
    clickMark(lists()->List_TiaoJian(), 0);  // 15
    clickMark(lists()->List_TiaoJian(), 10);  // 25
    EXPECT_EQ(lists()->tiaojianTipText(),
              CRLF + QStringLiteral("当前取值阅览：") + CRLF + CRLF + QStringLiteral("[１５] , [１９-２４] , [２６-４０]"));
    EXPECT_EQ(ticked(lists()->List_TiaoJian()).first(), QStringLiteral("和值=15"));
    EXPECT_FALSE(ticked(lists()->List_TiaoJian()).contains(QStringLiteral("和值=25")));

    // Pages 7 to 10 have no tip.
    openTab(8);
    EXPECT_EQ(lists()->tiaojianTipText(), QString());
    // On tab 8 the delivered set ticks the values 0 to 4.
    EXPECT_EQ(ticked(lists()->List_TiaoJian()),
              (QStringList{QStringLiteral("重叠码个数=0"), QStringLiteral("重叠码个数=1"), QStringLiteral("重叠码个数=2"),
                           QStringLiteral("重叠码个数=3"), QStringLiteral("重叠码个数=4")}));

    openTab(18);
    const QString tip18 = CRLF + QStringLiteral("头数和值") + CRLF + CRLF;
    EXPECT_EQ(lists()->elseTiaojianTipText(), tip18 + QStringLiteral("[０-４]"));
    // Row 7 adds value 7, which is appended as a separate range after 0-4.
    clickMark(lists()->List_TiaojianElse(), 7);
    EXPECT_EQ(lists()->elseTiaojianTipText(), tip18 + QStringLiteral("[０-４] , [７]"));

    // The form pages show their help text, never the markers.
    openTab(16);
    // The tip on tab 16 is state.ElseTiaoJianTips[1], and on tab 17 it is index 6.
    EXPECT_EQ(lists()->elseTiaojianTipText(), state.ElseTiaoJianTips[1]);
    EXPECT_TRUE(lists()->elseTiaojianTipText().startsWith(QStringLiteral("尾数设置说明")));
    EXPECT_EQ(ticked(lists()->List_TiaojianElse()),
              (QStringList{QStringLiteral("1,1,1,1,1"), QStringLiteral("2,1,1,1"), QStringLiteral("2,2,1")}));
    openTab(17);
    EXPECT_EQ(lists()->elseTiaojianTipText(), state.ElseTiaoJianTips[6]);
    // No form page's tip contains a '#' character.
    for (int tab : {16, 17, 20, 21}) {
        openTab(tab);
        EXPECT_FALSE(lists()->elseTiaojianTipText().contains(QLatin1Char('#'))) << tab;
    }
}

TEST_F(ValueListPageTest, UnmarkingTheLastValueOfTheSecondListSwitchesItOff)
{
    // IDs 4180 to 4209 are set to 0, then 4185 alone is set to 1. Tab 21's second list therefore
    // starts with only row 5 marked, and switch 47 is on.
    store.setTiaoJianValues(4180, 4209, 0);
    store.writeValue(4185, 1);
    openTab(21);
    EXPECT_TRUE(lists()->Check_useTiaojiao_else()->isChecked());
    EXPECT_EQ(store.readUse(47), 1);
    const QString tip = lists()->elseTiaojianTipText();

    // Unmarking row 5 empties the list, which unchecks the box and stores 0 for condition 47.
    clickMark(lists()->List_TiaojianElse(), 5);
    EXPECT_EQ(store.readValue(4185), 0);
    EXPECT_FALSE(lists()->Check_useTiaojiao_else()->isChecked());
    EXPECT_EQ(store.readUse(47), 0);
    EXPECT_EQ(lists()->elseTiaojianTipText(), tip) << "the temperature note stays";

    // A second mark while the box is ticked leaves the box and the switch alone.
    clickMark(lists()->List_TiaojianElse(), 9);
    EXPECT_EQ(store.readUse(47), 1);
    // Clicking the box turns the switch off while row 9 stays marked.
    click(lists()->Check_useTiaojiao_else());
    EXPECT_EQ(store.readUse(47), 0);
    // Any change of the marks puts the box back in line with them.
    clickMark(lists()->List_TiaojianElse(), 10);
    EXPECT_EQ(store.readUse(47), 1);
    EXPECT_TRUE(lists()->Check_useTiaojiao_else()->isChecked());
}

// One in-use box case: its expected caption, and the condition it carries in its Tag property and
// writes.
struct BoxCase {
    const char *what;
    int tab;
    std::function<QCheckBox *(ValueListPanels *)> box;
    const char *caption;
    int condition;
};

TEST_F(ValueListPageTest, InUseBoxesWriteTheirCondition)
{
    // b reaches a numbered shared box, and e reaches the box of the second list.
    auto b = [](int i) { return [i](ValueListPanels *p) { return p->Check_useTiaojiao(i); }; };
    auto e = [](ValueListPanels *p) { return p->Check_useTiaojiao_else(); };
    // The boxes are shared between tabs. For example, box 11 carries condition 13 on tab 12 but
    // condition 15 on tab 13.
    const std::vector<BoxCase> cases = {
        {"和值", 2, b(1), "使用“和值”过滤", 1},
        {"奇数和值", 3, b(1), "使用“奇数和值”过滤", 2},
        {"AC值", 10, b(1), "使用“ＡＣ值”过滤", 9},
        {"奇数个数", 11, b(10), "使用“奇数个数”过滤", 10},
        {"小数个数", 12, b(11), "使用“小数个数”过滤", 13},
        {"低尾码个数", 13, b(11), "使用“低尾码个数”过滤", 15},
        {"区间３ (even with no numbers in zone 3)", 14, b(18), "使用“区间３”过滤", 18},
        {"尾数形式", 16, e, "使用当前条件", 37},
        {"温度值10", 21, e, "使用当前条件", 47},
    };
    for (const BoxCase &c : cases) {
        SCOPED_TRACE(c.what);
        openTab(c.tab);
        QCheckBox *box = c.box(lists());
        EXPECT_EQ(box->text().toStdString(), c.caption);
        // The Tag property holds the condition number as text.
        EXPECT_EQ(box->property("Tag").toString(), QString::number(c.condition));
        const int before = store.readUse(c.condition);
        EXPECT_EQ(box->isChecked(), before > 0);
        // The first click writes the opposite of the stored state, and the second click restores
        // it.
        click(box);
        EXPECT_EQ(store.readUse(c.condition), before > 0 ? 0 : 1);
        click(box);
        EXPECT_EQ(store.readUse(c.condition), before > 0 ? 1 : 0);
    }
}

TEST_F(ValueListPageTest, SwitchingTabsRelabelsTheSharedBoxWithoutWriting)
{
    store.writeUse(2, 2);  // not in use: the filter run takes exactly 1
    store.writeUse(3, 1);
    openTab(2);
    // The same box object serves tabs 2, 3 and 4. Each switch relabels it and sets its check from
    // the store.
    QCheckBox *box = lists()->Check_useTiaojiao(1);
    EXPECT_EQ(box->text(), QStringLiteral("使用“和值”过滤"));
    EXPECT_TRUE(box->isChecked());
    const ConditionSnapshot before = store.snapshot();
    openTab(3);
    EXPECT_EQ(box->text(), QStringLiteral("使用“奇数和值”过滤"));
    EXPECT_EQ(box->property("Tag").toString(), QStringLiteral("2"));
    // Condition 2 holds 2, so the box shows unchecked; on tab 4 it carries condition 3, which
    // holds 1.
    EXPECT_FALSE(box->isChecked());
    openTab(4);
    EXPECT_TRUE(box->isChecked());
    // Relabelling and re-ticking the box wrote nothing to the store.
    EXPECT_EQ(store.snapshot(), before);
}

TEST_F(ValueListPageTest, ZoneTipShowsTheZonesNumbers)
{
    openTab(14);
    // Each zone button raises one prompt listing the zone's numbers, or a no-numbers text for an
    // empty zone. The prompt has no title and no icon.
    click(lists()->cmm_QujianTip(1));
    click(lists()->cmm_QujianTip(3));
    EXPECT_EQ(prompter.messages(),
              (QStringList{QStringLiteral(" 区间1：　０１  ０２  ０３  ０４  ０５  "), QStringLiteral(" 区间3：　无号码")}));
    EXPECT_EQ(prompter.records().first().title, QString());
    EXPECT_EQ(prompter.records().first().icon, PromptIcon::None);
}

TEST_F(ValueListPageTest, ARefusedWriteShowsItsErrorAndTheMarkShowsTheStore)
{
    openTab(2);
    // The trigger aborts any UPDATE of row 1016 with an error message, so the write made by
    // clicking row 1 is refused.
    Sql::exec(Sql::mainDb(), QStringLiteral("CREATE TRIGGER fail BEFORE UPDATE ON 过滤条件 WHEN NEW.ID=1016 "
                                            "BEGIN SELECT RAISE(ABORT, '写入失败'); END"));
    services.calls.clear();
    // Row 1 on tab 2 writes ID 1016, following 1015 + r.
    clickMark(lists()->List_TiaoJian(), 1);
    EXPECT_EQ(store.readValue(1016), 0);
    // After the refused write, the mark returns to unchecked to match the store. One prompt
    // carries the database error, and no redraw is requested.
    EXPECT_EQ(lists()->List_TiaoJian()->item(1)->checkState(), Qt::Unchecked);
    ASSERT_EQ(prompter.records().size(), 1);
    EXPECT_TRUE(prompter.lastMessage().contains(QStringLiteral("写入失败")));
    EXPECT_EQ(services.count(QStringLiteral("chartSettingChanged")), 0);
}

}  // namespace
