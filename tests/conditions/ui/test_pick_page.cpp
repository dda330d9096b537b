// The number-pick page driven by clicks: the mode tab, the number buttons with
// their questions and the bank limit, select all and clear, the button faces
// and the pick tip.

#include "ConditionPagesFixture.h"

#include "conditions/ui/PickPanel.h"

#include <QPlainTextEdit>

namespace {

// GREEN is the face of a drag number (stored value 1) and RED of a bank number (value 2); an
// unpicked number has face 0.
constexpr unsigned GREEN = PickPanel::kTuoMaColour, RED = PickPanel::kDanMaColour;

class PickPageTest : public ConditionPagesFixture {
protected:
    PickPanel *pick() const { return page->pickPanel(); }
    // Store values 1..11 hold the pick state of the 11 numbers.
    std::map<int, int> front()
    {
        std::map<int, int> out;
        for (int n = 1; n <= 11; ++n)
            out[n] = store.readValue(n);
        return out;
    }
    void setFront(const std::map<int, int> &states)
    {
        // Every pick is cleared first so only the listed numbers keep a state, and the reopened
        // tab repaints the buttons from the store.
        store.clearQianQuPick();
        for (const auto &[n, v] : states)
            store.writeValue(n, v);
        openTab(1);  // the page shows the store
    }
    unsigned face(int n) const { return ConditionWidgets::buttonColour(pick()->cmm_C7(n)); }
};

TEST_F(PickPageTest, TheDeliveredPicksShowAsDragNumbers)
{
    openTab(1);
    // All 11 numbers are delivered as drag numbers; choosing 5 of 11 gives 462 combinations.
    for (int n = 1; n <= 11; ++n)
        EXPECT_EQ(face(n), GREEN) << n;
    EXPECT_EQ(pick()->Text_ChoseNumberTip()->toPlainText(),
              QStringLiteral("\n\n\n已选“拖码”个数： １１\n\n\n\n已选“胆码”个数： ０\n\n\n\n过滤缩水前全部号码组合： ４６２  注"));
    EXPECT_EQ(state.ZuHeZongShu, 462);
}

struct ClickCase {
    const char *what;
    std::map<int, int> before;
    // The mode is 1 for drag and 2 for bank; answers are queued for the questions the click
    // raises, and messages is how many prompts are expected.
    int mode;  // tab of the mode strip
    int number;
    std::vector<PromptAnswer> answers;
    int after;
    unsigned faceAfter;
    int messages;
};

TEST_F(PickPageTest, ClicksInBothModes)
{
    const auto Y = PromptAnswer::Yes, N = PromptAnswer::No;
    // Four bank numbers plus 9 as a drag number, so banking 9 or 10 would make a fifth. For 9, Yes
    // is given to the conversion question and then the limit message refuses it, so it stays 1
    // after two prompts. For the unpicked 10, only the limit message appears.
    const std::map<int, int> fourBanks = {{1, 2}, {2, 2}, {3, 2}, {4, 2}, {9, 1}};
    const std::vector<ClickCase> cases = {
        {"drag mode picks", {}, 1, 6, {}, 1, GREEN, 0},
        {"drag mode unpicks", {{6, 1}}, 1, 6, {}, 0, 0, 0},
        {"drag mode asks about a bank number, No", {{6, 2}}, 1, 6, {N}, 2, RED, 1},
        {"drag mode asks about a bank number, Yes", {{6, 2}}, 1, 6, {Y}, 1, GREEN, 1},
        {"bank mode banks", {}, 2, 11, {}, 2, RED, 0},
        {"bank mode unbanks", {{11, 2}}, 2, 11, {}, 0, 0, 0},
        {"bank mode asks about a drag number, Yes", {{11, 1}}, 2, 11, {Y}, 2, RED, 1},
        {"a fifth bank number is refused", fourBanks, 2, 9, {Y}, 1, GREEN, 2},
        {"a fifth bank number on an unpicked number", fourBanks, 2, 10, {}, 0, 0, 1},
    };
    for (const ClickCase &c : cases) {
        SCOPED_TRACE(c.what);
        setFront(c.before);
        // The mode tab is clicked only when it differs, since each click on it shows a message.
        if (pick()->TabStrip_Qiaqu()->selectedIndex() != c.mode) {
            clickTab(pick()->TabStrip_Qiaqu(), c.mode);
            // The mode tab only tells what a click now sets.
            EXPECT_EQ(prompter.lastMessage(), c.mode == 1 ? QStringLiteral("现在点击数字按钮可以把相应的数设为“拖码”。")
                                                           : QStringLiteral("现在点击数字按钮可以把相应的数设为“胆码”。"));
        }
        // Prompts and calls are cleared after any mode switch, so only those of the number click
        // are counted.
        prompter.clear();
        services.calls.clear();
        for (PromptAnswer a : c.answers)
            prompter.answerMessage(a);
        // The expected state is every current value with only the clicked number changed.
        std::map<int, int> expected = front();
        expected[c.number] = c.after;

        click(pick()->cmm_C7(c.number));

        EXPECT_EQ(front(), expected);
        EXPECT_EQ(face(c.number), c.faceAfter);
        EXPECT_EQ(prompter.records().size(), c.messages);
        // The bank limit is titled with the main window's caption.
        for (const PromptRecord &r : prompter.records()) {
            if (r.text.startsWith(QStringLiteral("“胆码”最多只设"))) {
                EXPECT_EQ(r.title, services.windowCaption());
            }
        }
        // The tip ends with the current combination count in full-width digits.
        EXPECT_TRUE(pick()->Text_ChoseNumberTip()->toPlainText().endsWith(
            TextHelpers::toFullWidthDigits(QString::number(state.ZuHeZongShu)) + QStringLiteral("  注")));
        // The omission page follows the picks (the statistics frame is not shown).
        EXPECT_EQ(services.calls, QStringList{QStringLiteral("selectFirstItemOfYLFX")});
    }
}

TEST_F(PickPageTest, TheStatisticsChartFollowsThePicksWhenItsFrameIsShown)
{
    openTab(1);
    // With the statistics frame shown, the click selects the first chart item instead of the
    // omission page.
    services.tongjiVisible = true;
    services.calls.clear();
    click(pick()->cmm_C7(4));
    EXPECT_EQ(services.calls, QStringList{QStringLiteral("selectFirstMSChartItem")});
}

TEST_F(PickPageTest, SelectAllAndClear)
{
    // Select all makes every number a drag number, banks 2 and 3 included, for 462 combinations;
    // clear sets all to 0 and the total to 0.
    setFront({{2, 2}, {3, 2}, {7, 1}});
    click(page->findChild<QPushButton *>(QStringLiteral("cmd_FX(0)")));
    for (int n = 1; n <= 11; ++n) {
        EXPECT_EQ(store.readValue(n), 1) << n;
        EXPECT_EQ(face(n), GREEN) << n;
    }
    EXPECT_EQ(state.ZuHeZongShu, 462);

    click(page->findChild<QPushButton *>(QStringLiteral("cmm_clsQ")));
    for (int n = 1; n <= 11; ++n) {
        EXPECT_EQ(store.readValue(n), 0) << n;
        EXPECT_EQ(face(n), 0u) << n;
    }
    EXPECT_EQ(state.ZuHeZongShu, 0);
    EXPECT_TRUE(pick()->Text_ChoseNumberTip()->toPlainText().contains(QStringLiteral("已选“拖码”个数： ０")));
    EXPECT_TRUE(prompter.records().isEmpty()) << "neither asks";
}

TEST_F(PickPageTest, AFailedWriteShowsItsErrorAndTheButtonsShowTheStore)
{
    setFront({{2, 2}, {5, 1}});
    // The trigger aborts any update of row 7. Single click, select all and clear each touch row 7,
    // so all three fail and none of their other rows change.
    Sql::exec(Sql::mainDb(), QStringLiteral("CREATE TRIGGER fail BEFORE UPDATE ON 过滤条件 WHEN NEW.ID=7 "
                                            "BEGIN SELECT RAISE(ABORT, '写入失败'); END"));
    const std::map<int, int> before = front();

    click(pick()->cmm_C7(7));
    click(page->findChild<QPushButton *>(QStringLiteral("cmd_FX(0)")));
    click(page->findChild<QPushButton *>(QStringLiteral("cmm_clsQ")));

    EXPECT_EQ(front(), before) << "every write of several rows is one transaction";
    ASSERT_EQ(prompter.records().size(), 3);
    for (const PromptRecord &r : prompter.records()) {
        EXPECT_TRUE(r.text.contains(QStringLiteral("写入失败")));
        EXPECT_EQ(r.icon, PromptIcon::Critical);
    }
    // The faces show the store, not the clicks: 2 red, 5 green, 7 unpicked.
    EXPECT_EQ(face(2), RED);
    EXPECT_EQ(face(5), GREEN);
    EXPECT_EQ(face(7), 0u);
}

TEST_F(PickPageTest, PicksChangedElsewhereAreRepaintedByTheTab)
{
    openTab(1);
    store.clearQianQuPick();
    store.writeValue(8, 2);
    store.writeValue(1, 7);  // a state the buttons do not know: the face stays
    // Leaving the tab and coming back repaints from the store: 8 turns red, 2 is cleared, and 1,
    // holding a value the buttons do not know, keeps the green face it had.
    openTab(2);
    openTab(1);
    EXPECT_EQ(face(8), RED);
    EXPECT_EQ(face(1), GREEN);
    EXPECT_EQ(face(2), 0u);
}

}  // namespace
