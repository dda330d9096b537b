#pragma once
// The conditions page on a working database as delivered, driven the way a
// user drives it: mouse clicks on buttons, boxes, check marks and tabs, and
// choices in drop-down lists; questions answered through the prompt seam.

#include "conditions/ConditionStore.h"
#include "conditions/ui/ConditionsPage.h"
#include "conditions/ElseTips.h"
#include "conditions/ui/ConditionPanel.h"
#include "store/AppState.h"
#include "store/Sql.h"
#include "store/TextHelpers.h"
#include "QuietWindow.h"
#include "widgets/TabStrip.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>

// Records what the page asks of the main window.
class PageServices : public QuietServices {
public:
    QStringList calls;
    bool tongjiVisible = false;
    void drawTiaoJianChart() override { calls << QStringLiteral("drawTiaoJianChart"); }
    void chartSettingChanged() override { calls << QStringLiteral("chartSettingChanged"); }
    bool Frame_TongjiVisible() const override { return tongjiVisible; }
    void selectFirstMSChartItem() override { calls << QStringLiteral("selectFirstMSChartItem"); }
    void selectFirstItemOfYLFX() override { calls << QStringLiteral("selectFirstItemOfYLFX"); }
    void selectTopTab(int index) override { calls << QStringLiteral("selectTopTab(%1)").arg(index); }
    void selectConditionTab(int index) override { calls << QStringLiteral("selectConditionTab(%1)").arg(index); }
    void refreshPickButtons() override { calls << QStringLiteral("refreshPickButtons"); }
    void showChoseNumberTip() override { calls << QStringLiteral("showChoseNumberTip"); }
    QString windowCaption() const override { return QStringLiteral("11选5"); }
    int count(const QString &call) const { return int(calls.count(call)); }
};

class ConditionPagesFixture : public ::testing::Test {
protected:
    TestEnv env;
    AppState state;
    PageServices services;
    ScriptedPrompter prompter;
    ConditionStore store{state};
    std::unique_ptr<ConditionsPage> page;

    void SetUp() override
    {
        state.ElseTiaoJianTips = ElseTips::split(ElseTips::designText());
        page = std::make_unique<ConditionsPage>(state, services);
        page->resize(900, 560);
        page->show();
    }
    void TearDown() override { page.reset(); }

    template <typename W>
    W *find(const QString &name) const
    {
        W *w = page->findChild<W *>(name);
        EXPECT_NE(w, nullptr) << name.toStdString();
        return w;
    }

    // A click on the tab as the user clicks it.
    static void clickTab(TabStrip *strip, int index)
    {
        const QRect r = strip->tabRects().value(index - 1);
        QTest::mouseClick(strip, Qt::LeftButton, {}, r.center());
    }
    void openTab(int tab)
    {
        if (page->TabStrip_TiaoJian()->selectedIndex() == tab)
            page->TabStrip_TiaoJian_Click();
        else
            clickTab(page->TabStrip_TiaoJian(), tab);
        ASSERT_EQ(page->TabStrip_TiaoJian()->selectedIndex(), tab);
    }
    static void click(QAbstractButton *b)
    {
        ASSERT_TRUE(b->isVisible() && b->isEnabled()) << b->objectName().toStdString();
        // On the box of a check box or option, in the middle of a push button.
        const QPoint at = qobject_cast<QPushButton *>(b) ? b->rect().center() : QPoint(8, b->height() / 2);
        QTest::mouseClick(b, Qt::LeftButton, {}, at);
    }
    // A click on the check mark of a list item.
    static void clickMark(QListWidget *list, int row)
    {
        QListWidgetItem *item = list->item(row);
        ASSERT_NE(item, nullptr) << row;
        list->scrollToItem(item);
        QStyleOptionViewItem opt;
        opt.initFrom(list->viewport());
        opt.rect = list->visualItemRect(item);
        opt.features = QStyleOptionViewItem::HasCheckIndicator | QStyleOptionViewItem::HasDisplay;
        opt.text = item->text();
        opt.checkState = item->checkState();
        opt.widget = list;
        const QRect mark = list->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &opt, list);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, mark.center());
    }
    // A choice in a drop-down list as the user makes it: typing the item's
    // text on the closed list, which chooses the item that starts so.
    static void choose(QComboBox *combo, const QString &text)
    {
        const int i = combo->findText(text);
        ASSERT_GE(i, 0) << text.toStdString();
        combo->setFocus();
        QTest::keyClicks(combo, text);
        ASSERT_EQ(combo->currentIndex(), i);
    }

    static QList<bool> marks(const QListWidget *list)
    {
        QList<bool> out;
        for (int i = 0; i < list->count(); ++i)
            out << (list->item(i)->checkState() == Qt::Checked);
        return out;
    }
    static QStringList items(const QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            out << list->item(i)->text();
        return out;
    }
    // The texts of the marked items, in list order.
    static QStringList ticked(const QListWidget *list)
    {
        QStringList out;
        for (int i = 0; i < list->count(); ++i)
            if (list->item(i)->checkState() == Qt::Checked)
                out << list->item(i)->text();
        return out;
    }
};
