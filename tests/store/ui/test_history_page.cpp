// The history page: views, search, typed entry, deletion, clearing, import and
// export through its buttons, and a screenshot of it.
#include "HistoryPageFixture.h"
#include "TracedStatements.h"
#include "WindowManager.h"
#include "store/AppState.h"
#include "store/Gbk.h"
#include "store/DataChanges.h"
#include "store/HistoryStore.h"
#include "store/HistoryTableModel.h"
#include "store/HistoryTextFiles.h"
#include "store/OperationLock.h"
#include "store/Seams.h"
#include "store/Sql.h"
#include "store/ui/FilterHeader.h"
#include "store/ui/HistoryGrid.h"
#include "store/ui/HistoryPage.h"
#include "store/ui/TextWindow.h"
#include "widgets/WidgetPrompter.h"
#include "WaitFor.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTableView>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Position of a named column in HistoryStore::columnNames(), used to address filter cells and
// model columns by name; an unknown name gives -1, since indexOf returns -1 when nothing matches.
int column(const char *name) { return int(HistoryStore::columnNames().indexOf(QString::fromUtf8(name))); }

// Each test starts from a shown history page over the fixture's working database; draws are
// written straight into the database, and the page is then driven through its public slots and
// widgets.
class HistoryPageTest : public HistoryPageFixture {
protected:
    // The base setup runs first so the page opens over a prepared environment; the page is shown
    // because several checks rely on isVisible, which stays false for any widget whose window is
    // hidden.
    void SetUp() override
    {
        HistoryPageFixture::SetUp();
        openPage();
        page->show();
    }
    void TearDown() override
    {
        // Text windows opened by exports are top-level and would outlive the test. They are
        // gathered as QPointers first, so a window already destroyed by an earlier delete turns
        // into a null pointer, and deleting null does nothing.
        QList<QPointer<TextWindow>> shown;
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *t = qobject_cast<TextWindow *>(w))
                shown << t;
        for (const QPointer<TextWindow> &t : shown)
            delete t.data();
        HistoryPageFixture::TearDown();
    }
    // The model behind the page's history grid; row counts and issues are read through it.
    HistoryTableModel &model() { return page->historyModel(); }
    // Writes count draws with consecutive issues from first, inside one transaction. The second
    // number cycles through 1, 2, 3 and the third alternates 6 and 7: with first 11031509 the rows
    // are 1 4 6 9 11 and 2 4 7 9 11, which is what the export test expects back.
    static void fill(int count, qint32 first = 11031501)
    {
        Transaction t(Sql::mainDb());
        for (int i = 0; i < count; ++i)
            TestEnv::insertDraw(first + i, 1 + i % 3, 4, 6 + i % 2, 9, 11);
        t.commit();
    }
    // Box 0 takes the issue and boxes 1 to 5 the numbers; QStringList::value returns an empty
    // string past the end, so a shorter list clears the remaining boxes.
    void typeDraw(const QString &issue, const QStringList &numbers)
    {
        page->TextHistory(0)->setText(issue);
        for (int k = 0; k < 5; ++k)
            page->TextHistory(k + 1)->setText(numbers.value(k));
    }
    // The five number boxes only, without the issue box.
    QStringList boxes() const
    {
        QStringList out;
        for (int k = 1; k <= 5; ++k)
            out << page->TextHistory(k)->text();
        return out;
    }
};

// Mode 0 shows the latest hundred draws and mode 1 all of them. With 250 draws the latest hundred
// are rows 150 to 249 of the history, so the first row shown is 11031501 + 150.
TEST_F(HistoryPageTest, LatestHundredOrAll)
{
    page->setupHistoryGrid();
    EXPECT_EQ(model().rowCount(), 0) << "an empty history shows no rows";
    fill(250);
    page->setupHistoryGrid();
    ASSERT_EQ(model().rowCount(), 100);
    EXPECT_EQ(model().issueAt(0), 11031501 + 150);
    page->selectHistoryMode(1);
    EXPECT_EQ(model().rowCount(), 250);
    page->selectHistoryMode(0);
    EXPECT_EQ(model().rowCount(), 100);

    // Turning to the distribution view records one build for the newest issue, 11031501 + 249, and
    // swaps which grid is visible.
    page->selectTorD(1);
    EXPECT_EQ(services.distributions.last(), std::make_pair(11031501 + 249, true));
    EXPECT_FALSE(page->TDBGridHistory()->isVisible());
    EXPECT_TRUE(page->TDBGrid_FenBu()->isVisible());
    // Still in the distribution view, so the mode change records a second build instead of only
    // reloading the history grid.
    page->selectHistoryMode(1);
    EXPECT_EQ(services.distributions.size(), 2) << "the mode switch rebuilds the active distribution view";
    // Back in the history view, the grid keeps the mode last chosen, here all 250 rows.
    page->selectTorD(0);
    EXPECT_TRUE(page->TDBGridHistory()->isVisible());
    EXPECT_FALSE(page->TDBGrid_FenBu()->isVisible());
    EXPECT_EQ(model().rowCount(), 250);
}

// After the draws were written the grid is opened again as its mode shows
// it, once: the latest hundred read only their issues, the whole history
// its issues once.
TEST_F(HistoryPageTest, TheGridReopensInItsModeReadingItsIssuesOnce)
{
    // With 250 draws, mode 0 must read 100 issue rows and mode 1 all 250, one for each row shown.
    fill(250);
    for (const auto &[mode, rows] : {std::pair{0, 100}, std::pair{1, 250}}) {
        SCOPED_TRACE(mode);
        page->selectHistoryMode(mode);
        // The issues the grid's model reads to place its rows.
        const TracedStatements placed("SELECT 期号 FROM 历史记录", true);
        // The trace is created inside the loop just before the reopen, so what it records belongs
        // to this mode's reopen alone.
        page->reopenHistoryGrid();
        EXPECT_EQ(model().rowCount(), rows);
        EXPECT_EQ(placed.rows(), rows);
    }
}

// The history grid splits its columns between a left and a right table view that share one
// vertical position; events are processed so both views take their final sizes before their
// viewports are compared.
TEST_F(HistoryPageTest, BothPartsScrollToTheLastRow)
{
    fill(250);
    page->selectHistoryMode(1);
    QApplication::processEvents();
    QTableView *left = page->TDBGridHistory()->leftView();
    QTableView *right = page->TDBGridHistory()->rightView();
    EXPECT_EQ(left->viewport()->height(), right->viewport()->height());
    right->scrollToBottom();
    QApplication::processEvents();
    EXPECT_EQ(right->verticalScrollBar()->value(), right->verticalScrollBar()->maximum());
    EXPECT_EQ(left->verticalScrollBar()->value(), right->verticalScrollBar()->value());
    // A point two pixels above the viewport's bottom edge lies in the last visible row, which at
    // the bottom of 250 rows is row 249.
    EXPECT_EQ(left->rowAt(left->viewport()->height() - 2), 249);
    // No events are processed here, so the right view must follow the left one at once, within the
    // same call.
    left->scrollToTop();
    EXPECT_EQ(right->verticalScrollBar()->value(), 0);
}

TEST_F(HistoryPageTest, SearchByTheFilterRow)
{
    // All 150 draws get 和值 31 and 跨度 6, then two get 30 and 5: 11031501, the oldest, which lies
    // outside the latest hundred (11031551 to 11031650), and 11031640.
    fill(150);
    QSqlDatabase db = Sql::mainDb();
    Sql::exec(db, QStringLiteral("UPDATE 历史记录 SET 和值=31, 跨度=6"));
    Sql::exec(db, QStringLiteral("UPDATE 历史记录 SET 和值=30, 跨度=5 WHERE 期号 IN (11031501, 11031640)"));
    page->setupHistoryGrid();
    HistoryGrid &grid = *page->TDBGridHistory();

    // Setting filter text is enough to build the where clause: each cell becomes a prefix LIKE and
    // the cells are joined with AND. The first filter text shows the search tip, once.
    grid.setFilterText(column("和值"), QStringLiteral("30"));
    grid.setFilterText(column("跨度"), QStringLiteral("5"));
    EXPECT_EQ(page->getHistoryFilterWhere().display, QStringLiteral("和值 LIKE '30%' AND 跨度 LIKE '5%'"));
    EXPECT_EQ(ask.messages(), QStringList{QStringLiteral("通过输入相应项目的值(允许只输入一个或者多个条件)来搜索符合条件的记录!")})
        << "the tip comes once per run";
    EXPECT_TRUE(page->filterBegin()->isEnabled());

    // Running the search turns its button off, and the grid then holds only the matches, in issue
    // order.
    page->filterBegin_Click();
    EXPECT_FALSE(page->filterBegin()->isEnabled());
    ASSERT_EQ(model().rowCount(), 2) << "the search looks at all draws, not only the latest 100";
    EXPECT_EQ(model().issueAt(0), 11031501);
    EXPECT_EQ(model().issueAt(1), 11031640);

    // Nothing matches: filter texts cleared, the normal view back, no message.
    grid.setFilterText(column("和值"), QStringLiteral("2'9"));
    page->filterBegin_Click();
    EXPECT_EQ(model().rowCount(), 100);
    EXPECT_TRUE(page->getHistoryFilterWhere().isEmpty());
    EXPECT_EQ(ask.messages().size(), 1);

    // No filter text (blanks only): every draw.
    grid.setFilterText(column("和值"), QStringLiteral("  "));
    page->filterBegin_Click();
    EXPECT_EQ(model().rowCount(), 150);
}

// Switching the page's buttons off covers those that change, store or export the history; the
// search buttons and the notes button (2) stay usable. The object name tells which button failed.
TEST_F(HistoryPageTest, ButtonsOffLeaveTheSearchUsable)
{
    page->setHistoryButtonsEnabled(false);
    for (QPushButton *b : {page->cmmUpdateHistory(0), page->cmmUpdateHistory(1), page->cmmUpdateHistory(2),
                           page->newBtnHistory(3), page->newBtnHistory(7), page->newBtnHistory(99), page->cmm_Daocu(),
                           page->cmm_scls(), page->CmmSousuo()})
        EXPECT_FALSE(b->isEnabled()) << b->objectName().toStdString();
    for (QPushButton *b : {page->filterBegin(), page->cmdClearFilter(), page->newBtnHistory(2)})
        EXPECT_TRUE(b->isEnabled()) << b->objectName().toStdString();
}

// Three stored draws end at 11031509, so 11031510 is the newest. The numbers are typed out of
// order and must be stored ascending; the query joins the five number columns in column order.
TEST_F(HistoryPageTest, TypedDraw)
{
    fill(3, 11031507);
    typeDraw(QStringLiteral("11031510"), {"7", "3", "11", "1", "5"});
    page->cmmUpdateHistory_Click(0);
    EXPECT_TRUE(ask.records().isEmpty());
    const QVariant n1 = Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT group_concat(n) FROM (SELECT 号码1 AS n FROM 历史记录 WHERE 期号=11031510 UNION ALL SELECT 号码2 FROM 历史记录 WHERE 期号=11031510 UNION ALL SELECT 号码3 FROM 历史记录 WHERE 期号=11031510 UNION ALL SELECT 号码4 FROM 历史记录 WHERE 期号=11031510 UNION ALL SELECT 号码5 FROM 历史记录 WHERE 期号=11031510)"));
    EXPECT_EQ(n1.toString(), QStringLiteral("1,3,5,7,11"));
    // One pass is recorded, for the new issue alone, from 11031510 to 11031510.
    EXPECT_EQ(services.passes, (QList<std::tuple<qint32, qint32, bool>>{{11031510, 11031510, false}}));
    EXPECT_TRUE(services.following.isEmpty()) << "the latest draw has nothing after it";
    // After storing, the issue box offers the next issue (11031510 + 1) and the number boxes are
    // emptied for the next draw.
    EXPECT_EQ(page->TextHistory(0)->text(), QStringLiteral("11031511"));
    EXPECT_EQ(boxes(), QStringList({"", "", "", "", ""}));
    EXPECT_EQ(services.statusBarRefreshes, 1);
    EXPECT_EQ(services.omissionRefreshes, 1);
    EXPECT_TRUE(page->cmmUpdateHistory(0)->isEnabled());

    // A draw below the latest one: the draws after it are computed again.
    typeDraw(QStringLiteral("11031505"), {"1", "2", "3", "4", "5"});
    page->cmmUpdateHistory_Click(0);
    EXPECT_EQ(services.following, QList<qint32>{11031505});
}

TEST_F(HistoryPageTest, RejectedAndFailedTypedDraws)
{
    // Each case is rejected with the same critical message; after holds what the number boxes
    // contain once the page has handled the input, which is not always the typed order. An empty
    // issue or issue 0 leaves the boxes as typed.
    struct Case {
        const char *issue;
        QStringList typed;
        QStringList after;
    } cases[] = {
        {"11031510", {"3", "3", "5", "7", "9"}, {"3", "5", "7", "9", "9"}},
        {"11031510", {"5", "3", "15", "2", "1"}, {"3", "5", "15", "2", "1"}},
        {"", {"1", "2", "3", "4", "5"}, {"1", "2", "3", "4", "5"}},
        {"0", {"1", "2", "3", "4", "5"}, {"1", "2", "3", "4", "5"}},
    };
    for (const Case &c : cases) {
        ask.clear();
        typeDraw(QString::fromUtf8(c.issue), c.typed);
        page->cmmUpdateHistory_Click(0);
        ASSERT_EQ(ask.records().size(), 1) << c.issue;
        EXPECT_EQ(ask.lastMessage(), QStringLiteral("输入有误或不完整,请核对后重新输入!"));
        EXPECT_EQ(ask.records()[0].icon, PromptIcon::Critical);
        EXPECT_EQ(boxes(), c.after);
        // Every rejection starts the slide of the entry frame.
        EXPECT_TRUE(page->TimerHuadong().isActive());
    }
    // None of the four cases stored a draw or ran a pass.
    EXPECT_EQ(HistoryStore().getHistoryCount(), 0);
    EXPECT_TRUE(services.passes.isEmpty());

    // The rejected draw slides the entry boxes into place.
    EXPECT_LT(page->FrameHkaijian()->x(), 0);
    for (int tick = 0; tick < 100 && page->TimerHuadong().isActive(); ++tick)
        page->TimerHuadong_Timer();
    EXPECT_EQ(page->FrameHkaijian()->x(), 0);
    EXPECT_FALSE(page->TimerHuadong().isActive());

    // Storing fails: the error is shown and the boxes keep the draw.
    ask.clear();
    // A temporary trigger aborts every insert into the history with a known text, so storing fails
    // inside the database and its message must reach the prompt. It is dropped right after the
    // attempt.
    Sql::exec(Sql::mainDb(), QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE INSERT ON 历史记录 "
                                            "BEGIN SELECT RAISE(ABORT, 'disk refused'); END"));
    typeDraw(QStringLiteral("11031510"), {"1", "2", "3", "4", "5"});
    page->cmmUpdateHistory_Click(0);
    Sql::exec(Sql::mainDb(), QStringLiteral("DROP TRIGGER refuse"));
    ASSERT_EQ(ask.records().size(), 1);
    EXPECT_TRUE(ask.lastMessage().contains(QStringLiteral("disk refused")));
    // After a failed store the issue is not advanced, the typed numbers stay and the add button is
    // on again.
    EXPECT_EQ(page->TextHistory(0)->text(), QStringLiteral("11031510"));
    EXPECT_EQ(boxes(), QStringList({"1", "2", "3", "4", "5"}));
    EXPECT_TRUE(services.passes.isEmpty());
    EXPECT_TRUE(page->cmmUpdateHistory(0)->isEnabled());
}

TEST_F(HistoryPageTest, NothingStartsWhileAnotherOperationRuns)
{
    fill(3);
    // Another holder takes the page's operation lock under its own label; while the guard is
    // active, each action below must return without prompting or writing.
    OperationGuard other(state.operations.lock(), QStringLiteral("a filter run"));
    ASSERT_TRUE(other.active());
    typeDraw(QStringLiteral("11031510"), {"1", "2", "3", "4", "5"});
    page->cmmUpdateHistory_Click(0);
    // An input answer is queued for the deletion, yet no record at all is expected, so the
    // deletion must stop before it asks for an issue.
    ask.answerInput(QStringLiteral("11031503"));
    page->cmm_scls_Click();
    page->newBtnHistory_Click(3);
    page->cmm_Daocu_Click();
    EXPECT_EQ(HistoryStore().getHistoryCount(), 3);
    EXPECT_TRUE(ask.records().isEmpty());
    EXPECT_TRUE(services.passes.isEmpty());
    // The export writes no file into the data directory.
    EXPECT_FALSE(QFile::exists(env.paths().inDataDir(HistoryTextFiles::exportFileName())));
}

TEST_F(HistoryPageTest, EntryBoxesTakeOnlyDigits)
{
    QLineEdit *box = page->TextHistory(1);
    box->setFocus();
    // Of "a1-b.2" only the digits 1 and 2 reach the box.
    QTest::keyClicks(box, QStringLiteral("a1-b.2"));
    // A key press with no key code and only text, as a character can arrive from an input method
    // or a keyboard layout; its full-width comma must be refused.
    QKeyEvent wide(QEvent::KeyPress, 0, Qt::NoModifier, QStringLiteral("，"));
    QApplication::sendEvent(box, &wide);
    // Whatever the clipboard holds at this point, the box must still read 12 afterwards.
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("12"));
    QTest::keyClick(box, Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QStringLiteral("1"));
    // Return leaves the text as it is.
    QTest::keyClick(box, Qt::Key_Return);
    EXPECT_EQ(box->text(), QStringLiteral("1"));
}

// The boxes take their keys as any form does: Tab and Shift+Tab move between
// them, Delete, Home, the arrows and the editing shortcuts edit; only the text
// that comes in must be digits, however it comes.
TEST_F(HistoryPageTest, EntryBoxesTakeNavigationAndEditingKeys)
{
    // Keys are sent to QApplication::focusWidget, which stays null until the window is active, so
    // the test waits for activation first.
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get(), kWaitGuardMs));
    page->TextHistory(0)->setFocus(Qt::OtherFocusReason);
    auto key = [](Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QTest::keyClick(QApplication::focusWidget(), k, m);
    };
    auto type = [](const char *text) { QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text)); };

    // "11031510 Tab 01 Tab 05 Tab 07 Tab 09 Tab 11" fills the six boxes in turn.
    type("11031510");
    for (const char *n : {"01", "05", "07", "09", "11"}) {
        key(Qt::Key_Tab);
        type(n);
    }
    EXPECT_EQ(page->TextHistory(0)->text(), QStringLiteral("11031510"));
    EXPECT_EQ(boxes(), QStringList({"01", "05", "07", "09", "11"}));
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), page->cmmUpdateHistory(0)) << "then on to \"<-添加记录\"";
    key(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), page->TextHistory(5));
    key(Qt::Key_Backtab);
    EXPECT_EQ(QApplication::focusWidget(), page->TextHistory(4));

    // Editing inside a box.
    QLineEdit *box = page->TextHistory(4);
    // With the caret at the start, Delete removes the leading 0 of 09.
    box->setCursorPosition(0);
    key(Qt::Key_Delete);
    EXPECT_EQ(box->text(), QStringLiteral("9"));
    key(Qt::Key_A, Qt::ControlModifier);
    type("10");
    EXPECT_EQ(box->text(), QStringLiteral("10")) << "Ctrl+A selects, typing replaces";
    // Home then Right puts the caret between the 1 and the 0 of 10, so typing 1 gives 110; End and
    // Backspace then give 11, and Ctrl+Z restores 110.
    key(Qt::Key_Home);
    key(Qt::Key_Right);
    type("1");
    EXPECT_EQ(box->text(), QStringLiteral("110"));
    key(Qt::Key_End);
    key(Qt::Key_Backspace);
    EXPECT_EQ(box->text(), QStringLiteral("11"));
    key(Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("110")) << "Ctrl+Z undoes";

    // Copy and paste: digits come in, anything else is refused whole.
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("110"));
    QApplication::clipboard()->setText(QStringLiteral("08"));
    key(Qt::Key_A, Qt::ControlModifier);
    key(Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(box->text(), QStringLiteral("08"));
    // Each paste replaces a full selection; a letter, a leading blank, a full-width digit, a minus
    // sign or a decimal point gets the whole paste refused, so 08 stays.
    for (const char *refused : {"8a", " 8", "８", "-8", "1.5"}) {
        QApplication::clipboard()->setText(QString::fromUtf8(refused));
        key(Qt::Key_A, Qt::ControlModifier);
        key(Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(box->text(), QStringLiteral("08")) << refused;
    }
    // Letters and other characters are still not typed.
    type("x,");
    EXPECT_EQ(box->text(), QStringLiteral("08"));
    // And an input method cannot commit them either.
    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("一"));
    QApplication::sendEvent(box, &commit);
    EXPECT_EQ(box->text(), QStringLiteral("08"));

    // The typed draw is stored as it was typed in.
    box->setText(QStringLiteral("09"));
    page->cmmUpdateHistory_Click(0);
    EXPECT_EQ(HistoryStore().getHistoryCount(), 1);
    EXPECT_TRUE(ask.records().isEmpty()) << ask.lastMessage().toStdString();
}

// A stored draw leaves the caret in the first number box, with the coming
// issue in the issue box: the next draw is typed at once, however
// "<-添加记录" was pressed (its turning off while the draw is stored took
// the focus away from it).
TEST_F(HistoryPageTest, AfterAStoredDrawTheNextDrawIsTypedAtOnce)
{
    // Draws 11031507 to 11031509 make 11031510 the coming issue.
    fill(3, 11031507);
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get(), kWaitGuardMs));
    auto type = [](const char *text) { QTest::keyClicks(QApplication::focusWidget(), QString::fromLatin1(text)); };
    // Each number is followed by Tab, so after five numbers the focus sits on the add button.
    auto typeNumbers = [&](std::initializer_list<const char *> numbers) {
        for (const char *n : numbers) {
            type(n);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
    };
    // The add button is pressed once with the mouse and once with the space bar; both must leave
    // the same focus and issue behind.
    const struct {
        const char *what;
        std::function<void()> press;
    } presses[] = {
        {"a click", [&] { QTest::mouseClick(page->cmmUpdateHistory(0), Qt::LeftButton); }},
        {"the space bar", [&] { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space); }},
    };
    // The issue the current press must store; it grows by one each round.
    qint32 issue = 11031510;
    page->TextHistory(0)->setFocus(Qt::OtherFocusReason);
    type("11031510");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    for (const auto &p : presses) {
        SCOPED_TRACE(p.what);
        typeNumbers({"01", "03", "05", "07", "09"});
        ASSERT_EQ(QApplication::focusWidget(), page->cmmUpdateHistory(0));
        p.press();
        ASSERT_TRUE(HistoryStore().hasIssue(issue));
        EXPECT_EQ(QApplication::focusWidget(), page->TextHistory(1));
        EXPECT_EQ(page->TextHistory(0)->text(), QString::number(issue + 1));
        ++issue;
        // Pending events are handled before the next round, so focus changes queued while storing
        // have settled.
        QCoreApplication::processEvents();
    }
    // The digits of the next draw land in its boxes.
    typeNumbers({"02", "04", "06", "08"});
    type("10");
    EXPECT_EQ(boxes(), QStringList({"02", "04", "06", "08", "10"}));
    EXPECT_EQ(page->TextHistory(0)->text(), QString::number(issue));
    EXPECT_TRUE(ask.records().isEmpty());
}

TEST_F(HistoryPageTest, FocusIntoABoxOutOfSightSlidesTheBoxesIn)
{
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get(), kWaitGuardMs));
    // The number boxes begin out of sight, their frame left of the page's edge.
    ASSERT_LT(page->FrameHkaijian()->x(), 0);
    // The window's own activation does not move anything.
    QFocusEvent activated(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
    QApplication::sendEvent(page->TextHistory(0), &activated);
    EXPECT_FALSE(page->TimerHuadong().isActive());

    // A focus given by the program's code into a box out of sight.
    page->TextHistory(1)->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(page->TimerHuadong().isActive());
    for (int tick = 0; tick < 100 && page->TimerHuadong().isActive(); ++tick)
        page->TimerHuadong_Timer();
    EXPECT_EQ(page->FrameHkaijian()->x(), 0);
    // geometry() is in the parent's coordinates; subtracting pos() and adding the box's origin
    // mapped to the page gives the same rectangle in page coordinates, for comparison with
    // page->rect().
    const QRect box = page->TextHistory(1)->geometry().translated(page->TextHistory(1)->mapTo(page.get(), QPoint()) -
                                                                  page->TextHistory(1)->pos());
    EXPECT_TRUE(page->rect().contains(box)) << "the box stands in sight";

    // Once in sight, focus changes leave the frame alone.
    page->TextHistory(0)->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(page->TimerHuadong().isActive());
}

TEST_F(HistoryPageTest, NotesOnTheHistory)
{
    fill(3);
    // Button 2 shows the notes as one information message whose text is
    // HistoryPage::Text_historyTip().
    page->newBtnHistory_Click(2);
    ASSERT_EQ(ask.records().size(), 1);
    EXPECT_EQ(ask.records()[0].kind, PromptRecord::Message);
    EXPECT_EQ(ask.records()[0].icon, PromptIcon::Information);
    const QString notes = ask.records()[0].text;
    EXPECT_EQ(notes, HistoryPage::Text_historyTip());
    // Five points: a complete history, the download, the typed draw, the
    // search by the top row, the deletion.
    const QStringList points = notes.split(QLatin1Char('\n'));
    ASSERT_EQ(points.size(), 5) << notes.toStdString();
    for (int i = 0; i < 5; ++i)
        EXPECT_TRUE(points[i].startsWith(QStringLiteral("%1、").arg(i + 1))) << points[i].toStdString();
    for (const char *named : {"下载记录", "添加记录", "30", "和值", "Delete"})
        EXPECT_TRUE(notes.contains(QString::fromUtf8(named))) << named;
    // The captions the notes name are the page's own.
    for (QPushButton *b : {page->cmmUpdateHistory(0), page->cmmUpdateHistory(1), page->cmmUpdateHistory(2),
                           page->filterBegin(), page->cmm_scls(), page->newBtnHistory(7)})
        EXPECT_TRUE(notes.contains(QStringLiteral("“") + b->text() + QStringLiteral("”"))) << b->text().toStdString();
    EXPECT_EQ(model().rowCount(), 3) << "the view is refreshed as before";
}

TEST_F(HistoryPageTest, ClearingAndImportingRefreshTheStatusBar)
{
    // The Yes answer is taken by the clear-all question.
    fill(2, 11031509);
    ask.answerMessage(PromptAnswer::Yes);
    page->newBtnHistory_Click(3);
    EXPECT_EQ(services.statusBarRefreshes, 1);

    const QString path = env.root() + QStringLiteral("/draws.txt");
    // The first line uses full-width commas and single digits, the second blanks and two digits;
    // both must parse, giving two draws in the emptied history.
    writeFileBytes(path, Gbk::encode(QStringLiteral("11031520，1，2，3，4，5\r\n11031521 01 02 03 04 06\r\n")));
    ask.answerFile(path);
    page->newBtnHistory_Click(99);
    EXPECT_EQ(HistoryStore().getHistoryCount(), 2);
    EXPECT_EQ(services.statusBarRefreshes, 2);

    // A file dialog cancelled: nothing changed, the bar is shown again all the same.
    page->newBtnHistory_Click(99);
    EXPECT_EQ(services.statusBarRefreshes, 3);
    // The chooser changes no draw.
    page->newBtnHistory_Click(7);
    EXPECT_EQ(services.statusBarRefreshes, 3);
}

// After every change of the history the entry row offers the coming issue,
// so a draw typed next does not land under an issue of the history before.
TEST_F(HistoryPageTest, TheEntryRowFollowsEveryChangeOfTheHistory)
{
    // Three draws end at 26121303, and the issue box is set to the coming 26121304.
    fill(3, 26121301);
    page->TextHistory(0)->setText(QStringLiteral("26121304"));

    // An import of another history in place of the old one.
    const QString path = env.root() + QStringLiteral("/ten-digit.txt");
    // Ten-digit issues replace the eight-digit history; the offered issue becomes the newest plus
    // one, 2026121242 + 1.
    writeFileBytes(path, Gbk::encode(QStringLiteral("2026121241 01 02 03 04 05\r\n2026121242 01 02 03 04 06\r\n")));
    ask.answerFile(path);
    ask.answerMessage(PromptAnswer::Yes);
    page->newBtnHistory_Click(99);
    ASSERT_EQ(HistoryStore().getHistoryCount(), 2);
    EXPECT_EQ(page->TextHistory(0)->text(), QStringLiteral("2026121243"));

    // The newest draw deleted through the grid.
    page->setupHistoryGrid();
    QTableView *left = page->TDBGridHistory()->leftView();
    // Deleting the newest row through the grid leaves 2026121241 as the newest, so 2026121242 is
    // offered.
    left->selectRow(model().rowCount() - 1);
    QTest::keyClick(left, Qt::Key_Delete);
    ASSERT_FALSE(HistoryStore().hasIssue(2026121242));
    EXPECT_EQ(page->TextHistory(0)->text(), QStringLiteral("2026121242"));

    // A draw being typed keeps its issue.
    page->TextHistory(0)->setText(QStringLiteral("2026121250"));
    page->TextHistory(1)->setText(QStringLiteral("3"));
    ask.answerMessage(PromptAnswer::Yes);
    page->newBtnHistory_Click(3);
    ASSERT_EQ(HistoryStore().getHistoryCount(), 0);
    EXPECT_EQ(page->TextHistory(0)->text(), QStringLiteral("2026121250"));

    // An empty history offers no issue.
    page->TextHistory(1)->clear();
    ask.answerMessage(PromptAnswer::Yes);
    page->newBtnHistory_Click(3);
    EXPECT_EQ(page->TextHistory(0)->text(), QString());
}

// The search tip comes at the first keystroke in the filter row; it is a box
// that does not wait, so the keys typed next still go into the cell.
TEST_F(HistoryPageTest, TheSearchTipDoesNotTakeTheNextKeys)
{
    // The real widget prompter replaces the recording one, so the tip is an actual QMessageBox;
    // the recording prompter is put back at the end.
    WidgetPrompter real;
    Seams::setPrompter(&real);
    fill(3);
    page->setupHistoryGrid();
    page->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(page.get(), kWaitGuardMs));
    QLineEdit *cell = page->TDBGridHistory()->rightHeader()->editor(column("和值"));
    ASSERT_NE(cell, nullptr);
    cell->setFocus(Qt::MouseFocusReason);
    // Were the tip a box that waits, it would be closed here and counted.
    int modalBoxes = 0;
    // Every 20 ms any modal widget is closed and counted; a tip that waited would be caught here,
    // while one that does not wait never becomes the active modal widget.
    QTimer closer;
    QObject::connect(&closer, &QTimer::timeout, [&modalBoxes] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            ++modalBoxes;
            modal->close();
        }
    });
    closer.start(20);
    // One key at a time, with events processed in between, so a tip shown after the first key has
    // its chance to take the focus before the second.
    for (QChar c : QStringLiteral("25")) {
        ASSERT_EQ(QApplication::focusWidget(), cell) << "the keyboard stays in the cell";
        QTest::keyClicks(QApplication::focusWidget(), QString(c));
        QApplication::processEvents();
    }
    closer.stop();
    EXPECT_EQ(modalBoxes, 0);
    EXPECT_EQ(cell->text(), QStringLiteral("25"));
    EXPECT_EQ(QApplication::focusWidget(), cell);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    // The tip is found as the visible QMessageBox among the top-level windows.
    QMessageBox *tip = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *b = qobject_cast<QMessageBox *>(w); b && b->isVisible())
            tip = b;
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tip->text(), QStringLiteral("通过输入相应项目的值(允许只输入一个或者多个条件)来搜索符合条件的记录!"));
    // Under the cell, not over the search button in the middle of the grid,
    // where a window manager leaves it: its frame, title bar and all.
    settleWindows();
    EXPECT_GE(tip->frameGeometry().top(), cell->mapToGlobal(QPoint(0, cell->height())).y());
    EXPECT_TRUE(page->filterBegin()->isEnabled());
    QPointer<QMessageBox> closing(tip);
    tip->buttons().first()->click();
    QApplication::processEvents();
    // Deferred deletions are delivered explicitly, as processEvents called outside an event loop
    // leaves them pending; only then does the QPointer show whether the box was destroyed.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(closing.isNull()) << "closed, the box is gone";

    // Once per run.
    cell->setText(QString());
    QTest::keyClicks(cell, QStringLiteral("3"));
    for (QWidget *w : QApplication::topLevelWidgets())
        EXPECT_FALSE(qobject_cast<QMessageBox *>(w) && w->isVisible());
    Seams::setPrompter(&ask);
}

TEST_F(HistoryPageTest, DeleteByIssue)
{
    fill(5);
    page->setupHistoryGrid();

    // The queued answer equals the default the prompt offers, the newest issue; two records
    // follow, the input prompt and the completion message.
    ask.answerInput(QStringLiteral("11031505"));  // the offered default: the latest draw
    page->cmm_scls_Click();
    ASSERT_EQ(ask.records().size(), 2);
    EXPECT_EQ(ask.records()[0].text, QStringLiteral("您要删除哪期的记录？"));
    EXPECT_EQ(ask.records()[0].title, QStringLiteral("请输入期号"));
    EXPECT_EQ(ask.records()[0].arguments, QStringList{QStringLiteral("11031505")});
    EXPECT_EQ(ask.lastMessage(), QStringLiteral("删除完成！"));
    EXPECT_FALSE(HistoryStore().hasIssue(11031505));
    EXPECT_EQ(model().rowCount(), 4);
    EXPECT_TRUE(services.following.isEmpty());

    ask.clear();
    // A cancelled input deletes nothing, shows no message and turns the delete button back on.
    ask.cancelInput();
    page->cmm_scls_Click();
    EXPECT_EQ(ask.messages(), QStringList());
    EXPECT_TRUE(page->cmm_scls()->isEnabled());

    ask.clear();
    // An issue that is not stored gives the failure message with its own title and no icon.
    ask.answerInput(QStringLiteral("11031599"));
    page->cmm_scls_Click();
    EXPECT_EQ(ask.lastMessage(), QStringLiteral("无法完成，历史记录表格中没有该期记录！"));
    EXPECT_EQ(ask.records().last().title, QStringLiteral("删除失败"));
    EXPECT_EQ(ask.records().last().icon, PromptIcon::None);

    // In the distribution view: no message; a draw below the latest recomputes the later ones.
    ask.clear();
    // The distribution view shows no completion message. 11031502 lies below the newest remaining
    // draw, 11031504 (11031505 was deleted above), so the later draws are recomputed from it and
    // the distribution is rebuilt for 11031504.
    page->selectTorD(1);
    ask.answerInput(QStringLiteral("11031502"));
    page->cmm_scls_Click();
    EXPECT_EQ(ask.messages(), QStringList());
    EXPECT_FALSE(HistoryStore().hasIssue(11031502));
    EXPECT_EQ(services.following, QList<qint32>{11031502});
    EXPECT_EQ(services.distributions.last(), std::make_pair(11031504, false));
}

TEST_F(HistoryPageTest, DeleteReadsTheIssueWhole)
{
    // A nine-digit issue and a ten-digit issue that begins with it, so a deletion that read only
    // part of the answer would hit the wrong draw.
    TestEnv::insertDraw(202612124, 1, 2, 3, 4, 5);
    TestEnv::insertDraw(2026121241, 1, 2, 3, 4, 6);
    page->setupHistoryGrid();

    // Longer, larger or not a number: refused with its reason, nothing deleted.
    for (const char *answer : {"20261212411", "2147483647", "2026121241x"}) {
        ask.clear();
        ask.answerInput(QString::fromLatin1(answer));
        page->cmm_scls_Click();
        ASSERT_EQ(ask.messages().size(), 1) << answer;
        EXPECT_TRUE(ask.lastMessage().contains(QString::fromLatin1(answer))) << answer;
        EXPECT_EQ(ask.records().last().icon, PromptIcon::Exclamation) << answer;
        EXPECT_TRUE(HistoryStore().hasIssue(2026121241)) << answer;
        EXPECT_TRUE(HistoryStore().hasIssue(202612124)) << answer;
    }
    // The ten-digit issue offered is deleted, not the draw of its first nine digits.
    ask.clear();
    ask.answerInput(QStringLiteral("2026121241"));
    page->cmm_scls_Click();
    // The prompt's default is the newest issue, here the ten-digit one.
    EXPECT_EQ(ask.records()[0].arguments, QStringList{QStringLiteral("2026121241")});
    EXPECT_EQ(ask.lastMessage(), QStringLiteral("删除完成！"));
    EXPECT_FALSE(HistoryStore().hasIssue(2026121241));
    EXPECT_TRUE(HistoryStore().hasIssue(202612124));
}

TEST_F(HistoryPageTest, DeleteKeyOnAWholeRow)
{
    fill(5);
    page->setupHistoryGrid();
    QTableView *left = page->TDBGridHistory()->leftView();
    // A current cell alone, with no row selected, must not delete anything.
    left->setFocus();
    left->setCurrentIndex(model().index(1, 0));
    QTest::keyClick(left, Qt::Key_Delete);
    EXPECT_EQ(model().rowCount(), 5) << "a cell alone is not a row";

    // The deletion says which draw it deleted.
    std::vector<HistoryChange> said;
    // The page is the connection's context object, so the connection ends when the page is
    // destroyed.
    QObject::connect(&DataChanges::working(), &DataChanges::historyChanged, page.get(),
                     [&said](const HistoryChange &change) { said.push_back(change); });
    // Row 1 of five ascending rows is 11031502; the change announced must name exactly that issue
    // as deleted, and the later draws are recomputed from it.
    left->selectRow(1);
    QTest::keyClick(left, Qt::Key_Delete);
    EXPECT_EQ(model().rowCount(), 4);
    EXPECT_FALSE(HistoryStore().hasIssue(11031502));
    ASSERT_EQ(said.size(), 1u);
    EXPECT_TRUE(said[0].deleted);
    EXPECT_EQ(said[0].issues, std::vector<qint32>{11031502});
    EXPECT_EQ(services.statusBarRefreshes, 1);
    EXPECT_EQ(services.following, QList<qint32>{11031502});
}

TEST_F(HistoryPageTest, ClearAll)
{
    fill(5);
    // Answering No keeps the five draws, yet the grid is reloaded.
    ask.answerMessage(PromptAnswer::No);
    page->newBtnHistory_Click(3);
    EXPECT_EQ(ask.lastMessage(), QStringLiteral("确定要清空所有的历史记录吗？"));
    EXPECT_EQ(ask.records().last().icon, PromptIcon::Question);
    EXPECT_EQ(HistoryStore().getHistoryCount(), 5);
    EXPECT_EQ(model().rowCount(), 5) << "the view is refreshed all the same";

    // A second press with no answer queued clears all five, and the button is on again after the
    // clearing.
    page->newBtnHistory_Click(3);
    EXPECT_EQ(HistoryStore().getHistoryCount(), 0);
    EXPECT_EQ(model().rowCount(), 0);
    EXPECT_TRUE(page->newBtnHistory(3)->isEnabled());
}

TEST_F(HistoryPageTest, LotteryTypeChooser)
{
    fill(3);
    page->setupHistoryGrid();
    const int shown = model().rowCount();
    // Button 7 opens the lottery-type chooser without touching the grid; option 0 starts checked,
    // options up to 28 are shown and 29 is hidden.
    page->newBtnHistory_Click(7);
    EXPECT_TRUE(page->fraCaizongTip()->isVisible());
    EXPECT_TRUE(page->OptionSSC(0)->isChecked());
    EXPECT_EQ(page->OptionSSC(19)->text(), QStringLiteral("广西11选5"));
    EXPECT_TRUE(page->OptionSSC(28)->isVisible());
    EXPECT_FALSE(page->OptionSSC(29)->isVisible());
    EXPECT_EQ(model().rowCount(), shown);

    // Choosing an option writes the choice at once, before OK: only row 19 of the type table has
    // 使用 set to 1.
    page->OptionSSC(19)->click();
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT group_concat(序号) FROM 彩票类型 WHERE 使用=1")).toString(),
              QStringLiteral("19"));
    // OK closes the chooser; the chosen row's name matches the option's caption.
    page->cmmCaizongOK()->click();
    EXPECT_FALSE(page->fraCaizongTip()->isVisible());
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT 名称 FROM 彩票类型 WHERE 使用=1")).toString(),
              QStringLiteral("广西11选5"));
}

TEST_F(HistoryPageTest, ImportAndExportThroughTheButtons)
{
    // Draws 11031509 and 11031510, with the numbers fill gives them.
    fill(2, 11031509);
    const QString path = env.root() + QStringLiteral("/draws.txt");
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(Gbk::encode(QStringLiteral("11031520，1，2，3，4，5\r\n11031521 01 02 03 04 06\r\n")));
    }
    // Answering No keeps the two stored draws, so the two imported ones make four; the progress
    // frame is hidden once the import ends.
    ask.answerMessage(PromptAnswer::No);  // keep the stored draws
    ask.answerFile(path);
    page->newBtnHistory_Click(99);
    EXPECT_EQ(ask.messages(), (QStringList{QStringLiteral("原有的历史数据是否要清空？"), QStringLiteral("导入完成!共导入 2 期开奖数据。")}));
    EXPECT_EQ(HistoryStore().getHistoryCount(), 4);
    EXPECT_EQ(services.passes.last(), std::make_tuple(1, 11031522, true));
    EXPECT_FALSE(page->FrameJindu()->isVisible());

    // The page gets a known geometry, settled by the window manager, before the export window is
    // placed relative to it.
    page->setGeometry(60, 40, 700, 520);
    settleWindows();
    page->cmm_Daocu_Click();
    TextWindow *shown = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *t = qobject_cast<TextWindow *>(w))
            shown = t;
    ASSERT_NE(shown, nullptr);
    settleWindows();
    // It stands over the window it came from (a window manager may place it
    // by its frame).
    const QPoint offset = shown->frameGeometry().center() - page->frameGeometry().center();
    EXPECT_LE(offset.manhattanLength(), placementSlackPx(8)) << offset.x() << "," << offset.y();
    EXPECT_EQ(shown->windowTitle(), HistoryTextFiles::exportFileName() + QStringLiteral(" - 文本"))
        << "the window names the exported file";
    // The window shows every draw in issue order with two-digit numbers, the imported 1 as 01,
    // with \n line ends; saveTo writes the same lines ending in \r\n.
    EXPECT_EQ(shown->text(), QStringLiteral("11031509 01 04 06 09 11\n11031510 02 04 07 09 11\n"
                                            "11031520 01 02 03 04 05\n11031521 01 02 03 04 06\n"));
    const QString saved = env.root() + QStringLiteral("/saved.txt");
    ASSERT_TRUE(shown->saveTo(saved));
    QFile f(saved);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("11031509 01 04 06 09 11\r\n11031510 02 04 07 09 11\r\n"
                                      "11031520 01 02 03 04 05\r\n11031521 01 02 03 04 06\r\n"));
}

TEST_F(HistoryPageTest, Screenshot)
{
    // Forty draws from 17080601, with the derived columns filled so every grid column has a value;
    // with fill's numbers 1 4 6 9 11, 和值 is 31 and 跨度 is 11 - 1 = 10.
    fill(40, 17080601);
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史记录 SET 和值=号码1+号码2+号码3+号码4+号码5, 跨度=号码5-号码1, "
                                            "连号='0', 奇数个数=3, 偶数个数=2, 已完成='Y'"));
    page->setupHistoryGrid();
    // Filter text is set but no search is run, so the text shows in its filter cell while all 40
    // draws stay.
    page->TDBGridHistory()->setFilterText(column("和值"), QStringLiteral("3"));
    QApplication::processEvents();
    const QImage image = page->grab().toImage();
    ASSERT_FALSE(image.isNull());
    image.save(testOutputPath(QStringLiteral("history_page.png")));

    // The number cells show red balls.
    QTableView *left = page->TDBGridHistory()->leftView();
    // Row 0, column 2 is a number cell; mapping its centre from the viewport to the page gives its
    // position in the grabbed image.
    const QRect cell = left->visualRect(model().index(0, 2));
    const QPoint centre = left->viewport()->mapTo(page.get(), cell.center());
    // Below the number, inside the ball.
    const QColor c = image.pixelColor(centre.x(), centre.y() + cell.height() / 3);
    EXPECT_GT(c.red(), 120);
    EXPECT_LT(c.green(), 110);
    // The filter row is there with its text.
    EXPECT_TRUE(page->TDBGridHistory()->rightHeader()->editor(column("和值"))->isVisible());
}

}  // namespace
