// The zone division and the odd/even exclusion patterns.

#include "ConditionRows.h"
#include "ConditionsFixture.h"
#include "conditions/OddEvenPatterns.h"
#include "conditions/ZoneDivision.h"

namespace {

// kFace is the colour of a number in no zone and kGrey of a number in more than one; the four
// literals are the colours the tests expect for a number in exactly one zone.
constexpr int kFace = ZoneDivision::kButtonFace;
constexpr int kGrey = ZoneDivision::kSeveralZones;
constexpr int kZone1 = 0xFF8080, kZone2 = 0x8080FF, kZone3 = 0x00C000, kZone4 = 0xC0C000;

class ZonesTest : public ConditionsFixture {
protected:
    // Reads and writes the fixture's store, so whatever divide writes is what the next
    // refreshQuJianText sees.
    ZoneDivision zones{store};

    // Sets the division: zone k -> its members.
    void divide(const std::array<QList<int>, 4> &members)
    {
        // Every zone column is written for all 11 numbers, so a number missing from members[k-1]
        // is cleared from zone k rather than keeping its delivered membership; an empty array
        // clears all four zones. The array is indexed from 0 while zones count from 1.
        for (int k = 1; k <= 4; ++k)
            for (int n = 1; n <= 11; ++n)
                store.writeNumberProperty(n, IdMap::zoneColumn(k), members[size_t(k - 1)].contains(n));
    }
};

TEST_F(ZonesTest, ShippedDivisionWordForWord)
{
    // The delivered database puts 1–5 in zone 1 and 6–11 in zone 2, with zones 3 and 4 empty. Each
    // member is written as two full-width digits plus two spaces, and lines are joined by two CRLF
    // pairs with none after the last.
    const ZoneDivision::View v = zones.refreshQuJianText();
    EXPECT_EQ(v.text, QStringLiteral(" 区间1：　０１  ０２  ０３  ０４  ０５  \r\n\r\n"
                                     " 区间2：　０６  ０７  ０８  ０９  １０  １１  \r\n\r\n"
                                     " 区间3：　无号码\r\n\r\n"
                                     " 区间4：　无号码"));
    // colours is indexed by number, so slot 0 is skipped and 1..11 are checked.
    for (int n = 1; n <= 11; ++n)
        EXPECT_EQ(v.colours[size_t(n)], n <= 5 ? kZone1 : kZone2) << n;
    // A copy is handed in so the last check can show that asking for an empty zone, or for an
    // index outside 1–4, recolours nothing.
    std::array<int, 12> colours = v.colours;
    EXPECT_EQ(zones.showQuJianHuaFen(3, colours), QStringLiteral(" 区间3：　无号码"));
    // Indices 0 and 5 lie outside zones 1–4 and give an empty string.
    EXPECT_EQ(zones.showQuJianHuaFen(0, colours), QString());
    EXPECT_EQ(zones.showQuJianHuaFen(5, colours), QString());
    EXPECT_EQ(colours, v.colours) << "an empty zone or none colours no number";
}

TEST_F(ZonesTest, LinesAndColoursOfDivisions)
{
    struct Case {
        const char *what;
        std::array<QList<int>, 4> members;
        QStringList lines;
        std::map<int, int> colours;  // the numbers not named keep the button face
    };
    // In the overlap case 2 is in zones 2 and 4 and 3 in zones 1, 3 and 4, so both turn grey while
    // 1, only in zone 1, keeps kZone1. Zone 4's members are given as {11, 10} yet listed 10 then
    // 11, so lines run in ascending order whatever the member order.
    const std::vector<Case> cases = {
        {"no zone at all", {}, {" 区间1：　无号码", " 区间2：　无号码", " 区间3：　无号码", " 区间4：　无号码"}, {}},
        {"one zone", {QList<int>{}, {}, {3}, {}}, {" 区间1：　无号码", " 区间2：　无号码", " 区间3：　０３  ", " 区间4：　无号码"},
         {{3, kZone3}}},
        {"zone 4 alone", {QList<int>{}, {}, {}, {11, 10}}, {" 区间1：　无号码", " 区间2：　无号码", " 区间3：　无号码", " 区间4：　１０  １１  "},
         {{10, kZone4}, {11, kZone4}}},
        {"overlapping zones turn grey",
         {QList<int>{1, 3}, {2}, {3}, {2, 3}},
         {" 区间1：　０１  ０３  ", " 区间2：　０２  ", " 区间3：　０３  ", " 区间4：　０２  ０３  "},
         {{1, kZone1}, {2, kGrey}, {3, kGrey}}},
    };
    for (const Case &c : cases) {
        // The loop body is shared, so the case name labels every failure.
        SCOPED_TRACE(c.what);
        divide(c.members);
        const ZoneDivision::View v = zones.refreshQuJianText();
        EXPECT_EQ(v.text, c.lines.join(QStringLiteral("\r\n\r\n")));
        for (int n = 1; n <= 11; ++n) {
            const auto it = c.colours.find(n);
            // A number absent from the case's colour map must keep the button face.
            EXPECT_EQ(v.colours[size_t(n)], it == c.colours.end() ? kFace : it->second) << n;
        }
    }
}

// toggle flips one number's membership in one zone and returns whether it is now a member.
TEST_F(ZonesTest, ToggleChangesOneZoneAndMarksTheCountsStale)
{
    // Asserted first, so the flag seen afterwards can only come from toggle.
    ASSERT_FALSE(state.HistoryReloadPending);
    EXPECT_TRUE(zones.toggle(3, 3));
    EXPECT_TRUE(state.HistoryReloadPending);
    // Zone 1 keeps all five delivered members, so the toggle touched zone 3 alone.
    EXPECT_EQ(store.numbersWith(QStringLiteral("区间1")), (QList<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(store.numbersWith(QStringLiteral("区间3")), QList<int>{3});
    // Number 3 is now in zones 1 and 3 and turns grey; once it leaves zone 3 it shows zone 1's
    // colour again.
    EXPECT_EQ(zones.refreshQuJianText().colours[3], kGrey);
    EXPECT_FALSE(zones.toggle(3, 3));
    EXPECT_EQ(store.numbersWith(QStringLiteral("区间3")), QList<int>());
    EXPECT_EQ(zones.refreshQuJianText().colours[3], kZone1);
}

TEST_F(ZonesTest, ClearingTheDivisionSwitchesTheZoneConditionsOffInTheStore)
{
    // Conditions 16–19 are switched on first, so the clear can be seen to switch each of them off.
    for (int c = 16; c <= 19; ++c)
        store.writeUse(c, 1);
    // Taken after the use flags are set, so the later comparison covers only the stored values,
    // not the flags that clearing changes.
    const std::map<int, int> countsBefore = store.snapshot().values();
    zones.clearDivision();
    EXPECT_TRUE(state.HistoryReloadPending);
    for (int k = 1; k <= 4; ++k)
        EXPECT_EQ(store.numbersWith(IdMap::zoneColumn(k)), QList<int>()) << k;
    for (int c = 16; c <= 19; ++c)
        EXPECT_EQ(store.readUse(c), 0) << c;
    // The allowed counts of the zones and everything else stay.
    EXPECT_EQ(store.snapshot().values(), countsBefore);
    // With no number in any zone, every button shows the face colour and zone 4's line reads as
    // empty.
    const ZoneDivision::View v = zones.refreshQuJianText();
    for (int n = 1; n <= 11; ++n)
        EXPECT_EQ(v.colours[size_t(n)], kFace);
    EXPECT_TRUE(v.text.endsWith(QStringLiteral(" 区间4：　无号码")));
    // clearedMessage is static, so its text does not depend on the store.
    EXPECT_EQ(ZoneDivision::clearedMessage(), QStringLiteral("请注意，重新划分区间后需要重新设置“区间过滤”的过滤条件。"));
}

// ---------------------------------------------------------------------------
// Odd/even exclusion patterns

class OddEvenTest : public ConditionsFixture {
protected:
    // The history is emptied for each test, so row 0 can only come from draws the test inserts.
    OddEvenTest() { TestEnv::clearHistory(); }
    // Reads row r as stored, position j at id 5000 + 10*r + j; row 2, position 3 is id 5023.
    std::vector<int> row(int r)
    {
        std::vector<int> out;
        for (int j = 1; j <= 5; ++j)
            out.push_back(store.readValue(5000 + 10 * r + j));
        return out;
    }
    // Shares the fixture's store, so cells written through it are what row() reads back.
    OddEvenPatterns patterns{store};
};

TEST_F(OddEvenTest, CellTexts)
{
    // 0, 1 and 2 map to the three cell texts, while 3 and -1 give an empty text. Only non-empty
    // texts are converted back, because an empty text has no value.
    const std::vector<std::pair<int, QString>> cases = {{0, "双"}, {1, "单"}, {2, "*"}, {3, ""}, {-1, ""}};
    for (const auto &[value, text] : cases) {
        EXPECT_EQ(OddEvenPatterns::cellText(value), text) << value;
        if (!text.isEmpty()) {
            EXPECT_EQ(OddEvenPatterns::cellValue(text), value);
        }
    }
    // Two valid texts run together are still refused: only an exact cell text converts.
    EXPECT_EQ(OddEvenPatterns::cellValue(QStringLiteral("单双")), std::nullopt);
    EXPECT_EQ(OddEvenPatterns::cellValue(QString()), std::nullopt);
}

TEST_F(OddEvenTest, TheLatestDrawBecomesRowZero)
{
    // The later issue, 2 3 6 9 10, reads even, odd, even, odd, even, so row 0 becomes 0,1,0,1,0
    // and lastDraw shows the matching text.
    TestEnv::insertDraw(26031201, 1, 3, 5, 7, 9);
    TestEnv::insertDraw(26031202, 2, 3, 6, 9, 10);
    const OddEvenPatterns::Panel p = patterns.loadPaiCuPanel();
    EXPECT_EQ(p.lastDraw, QStringLiteral("双单双单双"));
    EXPECT_EQ(row(0), (std::vector<int>{0, 1, 0, 1, 0}));
    EXPECT_EQ(p.rows[0].values, (std::array<int, 5>{0, 1, 0, 1, 0}));
    EXPECT_TRUE(p.rows[0].inUse);
    // The shipped user rows.
    EXPECT_EQ(p.rows[1].values, (std::array<int, 5>{1, 1, 1, 1, 1}));
    EXPECT_EQ(p.rows[2].values, (std::array<int, 5>{0, 1, 1, 1, 2}));
    for (int r = 1; r <= 5; ++r)
        EXPECT_FALSE(p.rows[size_t(r)].inUse) << r;
    // An earlier draw on its own.
    EXPECT_EQ(patterns.setDanShuangLastDraw(26031201), QStringLiteral("单单单单单"));
    EXPECT_EQ(row(0), (std::vector<int>{1, 1, 1, 1, 1}));
}

TEST_F(OddEvenTest, NoDrawMeansNoPatternAndNoChange)
{
    // Row 0 as delivered, read before any draw exists.
    const std::vector<int> shipped = row(0);
    ASSERT_EQ(shipped, (std::vector<int>{0, 0, 1, 0, 1}));
    const OddEvenPatterns::Panel p = patterns.loadPaiCuPanel();
    EXPECT_EQ(p.lastDraw, std::nullopt);
    EXPECT_EQ(row(0), shipped);
    EXPECT_EQ(p.rows[0].values, (std::array<int, 5>{0, 0, 1, 0, 1}));
    TestEnv::insertDraw(26031201, 1, 3, 5, 7, 9);
    // An issue that was never drawn also gives nullopt and writes nothing, even though another
    // draw is now present.
    EXPECT_EQ(patterns.setDanShuangLastDraw(26031299), std::nullopt);
    EXPECT_EQ(row(0), shipped);
}

TEST_F(OddEvenTest, AChosenCellIsStoredAndPutsItsRowInUse)
{
    // The index is 10*row + position, so 23 is row 2, position 3. It is stored at 5023 as 2 and
    // switches on row 2's condition, 72.
    EXPECT_TRUE(patterns.storeCell(23, QStringLiteral("*")));
    EXPECT_EQ(store.readValue(5023), 2);
    EXPECT_EQ(store.readUse(72), 1);
    // A row already in use stays so; unticking keeps the pattern.
    EXPECT_TRUE(patterns.storeCell(21, QStringLiteral("单")));
    // Row 2 was delivered as 0,1,1,1,2; after setting position 3 to 2 and position 1 to 1 it reads
    // 1,1,2,1,2.
    EXPECT_EQ(row(2), (std::vector<int>{1, 1, 2, 1, 2}));
    patterns.storeRowUse(2, false);
    EXPECT_EQ(store.readUse(72), 0);
    EXPECT_EQ(row(2), (std::vector<int>{1, 1, 2, 1, 2}));

    // A snapshot of the whole condition table, so any write made by a refused call would show as a
    // difference; each refused call returns false.
    const QStringList before = conditionRows(Sql::mainDb());
    // Row 0 follows the draws, positions 6 and 7 are not this game's, and
    // only the three texts are values.
    for (const auto &[index, text] : std::vector<std::pair<int, QString>>{
             {3, "单"}, {16, "单"}, {57, "双"}, {60, "双"}, {11, "x"}, {12, ""}, {12, "单单"}})
        EXPECT_FALSE(patterns.storeCell(index, text)) << index;
    EXPECT_EQ(conditionRows(Sql::mainDb()), before);
}

}  // namespace
