// The history page in the main window: the window places its controls, the
// menus switch its views, and a typed draw, a deletion and an import reach the
// real indicator pass through the window.
#include "shell/AppFonts.h"
#include "shell/MainWindow.h"
#include "store/HistoryTableModel.h"
#include "store/Sql.h"
#include "store/ui/HistoryGrid.h"
#include "store/ui/HistoryPage.h"
#include "ScriptedDialogs.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTableView>

namespace {

class HistoryInWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppFonts::apply();
        w = std::make_unique<MainWindow>(env.paths());
        ASSERT_TRUE(w->Form_Load());
        page = w->historyPage();
        prompter.clear();
    }
    void TearDown() override { w->Form_Unload(false); }
    void trigger(const QString &key)
    {
        QAction *a = w->menuItem(key);
        ASSERT_NE(a, nullptr) << key.toStdString();
        a->trigger();
    }
    static QVariant cell(qint32 issue, const char *column)
    {
        return Sql::scalar(Sql::mainDb(),
                           QStringLiteral("SELECT %1 FROM 历史记录 WHERE 期号=?").arg(Sql::ident(QString::fromUtf8(column))),
                           {issue});
    }

    TestEnv env{false};
    ScriptedPrompter prompter;
    ScriptedDialogs dialogs;
    std::unique_ptr<MainWindow> w;
    HistoryPage *page = nullptr;
};

TEST_F(HistoryInWindow, MenusSwitchTheViewsAndTheWindowPlacesThePage)
{
    for (int i = 0; i < 12; ++i)
        TestEnv::insertDraw(17080601 + i, 1 + i % 3, 4, 6 + i % 2, 9, 11);
    trigger(QStringLiteral("mnu_HistoryData"));
    EXPECT_TRUE(page->TDBGridHistory()->isVisible());
    EXPECT_FALSE(page->TDBGrid_FenBu()->isVisible());
    EXPECT_EQ(page->historyModel().rowCount(), 12);
    trigger(QStringLiteral("mnu_HistoryShowAll"));
    EXPECT_TRUE(page->OptionHistoryMode(1)->isChecked());
    // The entry boxes stand out of sight until a typed draw needs them.
    EXPECT_LT(page->FrameHkaijian()->x(), 0);
    EXPECT_EQ(page->FrameHkaijian()->x() + page->TextHistory(5)->x() + page->TextHistory(5)->width(), 0);
    QApplication::processEvents();
    EXPECT_TRUE(w->grab().save(testOutputPath(QStringLiteral("main-history-table.png"))));
}

TEST_F(HistoryInWindow, ATypedDrawAndADeletionGetTheirIndicators)
{
    TestEnv::insertDraw(17080601, 3, 4, 5, 6, 7);
    TestEnv::insertDraw(17080603, 1, 2, 3, 10, 11);
    trigger(QStringLiteral("mnu_HistoryData"));
    // The history tab shown with draws builds the distribution view once, with its tip.
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.lastMessage().startsWith(QStringLiteral("提示：在此图表模式下")));
    prompter.clear();

    // A draw between the two: it is computed, and so is the one after it.
    page->TextHistory(0)->setText(QStringLiteral("17080602"));
    const char *typed[] = {"11", "10", "3", "2", "1"};
    for (int k = 1; k <= 5; ++k)
        page->TextHistory(k)->setText(QString::fromUtf8(typed[k - 1]));
    page->cmmUpdateHistory_Click(0);
    EXPECT_TRUE(prompter.messages().isEmpty()) << prompter.lastMessage().toStdString();
    EXPECT_EQ(cell(17080602, "号码1").toInt(), 1);
    EXPECT_EQ(cell(17080602, "和值").toInt(), 27);
    EXPECT_EQ(cell(17080602, "重叠号").toInt(), 1);
    EXPECT_EQ(cell(17080603, "重叠号").toInt(), 5) << "the draw after it looks back at the new one";
    EXPECT_EQ(cell(17080603, "温度值5").toInt(), 6);
    EXPECT_EQ(page->TextHistory(0)->text(), QStringLiteral("17080604"));

    // Deleting it: the draw after it looks back at the first draw again.
    prompter.answerInput(QStringLiteral("17080602"));
    page->cmm_scls_Click();
    EXPECT_EQ(prompter.lastMessage(), QStringLiteral("删除完成！"));
    EXPECT_EQ(cell(17080603, "重叠号").toInt(), 1);
    EXPECT_EQ(cell(17080603, "温度值5").toInt(), 1);
}

}  // namespace
