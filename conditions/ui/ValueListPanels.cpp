/*
 * Builds the condition lists and in-use boxes on four pages and writes every tick to the
 * ConditionStore as soon as the user makes it. Each box keeps its condition number in a Tag
 * property. Zone boxes get 15+k once; the tab-dependent boxes get theirs when their tab is loaded,
 * and storeUse reads it back. The show*Tab methods fill lists and boxes through load(), and every
 * item and click handler returns while loading() is true, so filling is not written back. When the
 * store refuses a write, storeMark and storeUse flip the control back under a ListLoadingGuard, so
 * the screen keeps showing what is stored.
 */
#include "conditions/ui/ValueListPanels.h"

#include "conditions/ConditionStore.h"
#include "conditions/ConditionTexts.h"
#include "conditions/ListLoadingGuard.h"
#include "store/AppState.h"
#include "widgets/Controls.h"
#include "store/Seams.h"
#include "store/TextHelpers.h"
#include "widgets/MainServices.h"

#include <QCheckBox>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace ConditionWidgets;
using Controls::name;
using Controls::named;
using Controls::place;
using ConditionLists::ValueList;

namespace {

// The condition a box stands for: the number in its Tag, 0 when it holds none.
int tagOf(const QWidget *box) { return box->property("Tag").toString().trimmed().toInt(); }
// Writes the number as text, the form tagOf trims and parses; tab loads call this again, so the
// Tag follows the tab last loaded.
void setTag(QWidget *box, int condition) { box->setProperty("Tag", QString::number(condition)); }

// Every list sits 420 below its page's top and is 3000 wide; only the left edge and the height
// differ from page to page.
QListWidget *valueList(QWidget *page, const QString &n, double left, double height)
{
    auto *l = named(new QListWidget(page), n);
    place(l, left, 420, 3000, height);
    flowInColumns(l);
    return l;
}

}  // namespace

// The vectors are indexed as the header numbers them: m_tj by side 0..1, m_qj and m_zoneTips by
// zone from 1 (slot 0 stays null), and m_boxes by element index up to 19, so IdMap::kZones must
// not exceed 4.
ValueListPanels::ValueListPanels(QWidget *page1, QWidget *page2, QWidget *page3, QWidget *page9, AppState &state,
                                 MainServices &services, QObject *parent)
    : ConditionPanel(state, services, parent), m_tj(2, nullptr), m_qj(5, nullptr), m_boxes(20, nullptr),
      m_zoneTips(5, nullptr)
{
    // Registers the box in m_boxes under its element index, the same index Check_useTiaojiao_Click
    // later looks it up by.
    auto box = [this](QWidget *page, int index, const QString &caption, double left, double width) {
        auto *c = named(new QCheckBox(caption, page), name(QStringLiteral("Check_useTiaojiao"), index));
        place(c, left, 60, width, 300);
        m_boxes[index] = c;
        connect(c, &QCheckBox::clicked, this, [this, index] { Check_useTiaojiao_Click(index); });
        return c;
    };
    // Hands the handler the changed item's row, not the item, so it can be matched by position to
    // the ValueList's items.
    auto onItem = [this](QListWidget *list, const std::function<void(int)> &handler) {
        connect(list, &QListWidget::itemChanged, this, [list, handler](QListWidgetItem *item) { handler(list->row(item)); });
    };

    // Element 1 starts with no caption; showTiaoJianTab sets its caption and Tag for the tab being
    // shown.
    box(page1, 1, QString(), 120, 3000);
    m_tiaoJian = valueList(page1, QStringLiteral("List_TiaoJian"), 120, 1605);
    onItem(m_tiaoJian, [this](int item) { List_TiaoJian_storeChoice(item); });
    m_tiaojianTipBox = textBox(page1, QStringLiteral("Text_tiaojianTip"));

    for (int side = 0; side <= 1; ++side) {
        // Side 0 starts at 120 and side 1 at 3360; boxes 10 and 11 get their caption and Tag only
        // in loadList_TJ.
        const double left = 120 + side * 3240;
        box(page2, 10 + side, QString(), left, 3000);
        m_tj[side] = valueList(page2, name(QStringLiteral("List_TJ"), side), left, 1785);
        onItem(m_tj[side], [this, side](int item) { List_TJ_storeChoice(side, item); });
    }

    for (int k = 1; k <= IdMap::kZones; ++k) {
        const QString digit = TextHelpers::toFullWidthDigits(QString::number(k));
        // Each zone's column starts 3120 to the right of the previous one, so zone 2 starts at
        // 3240.
        const double left = 120 + (k - 1) * 3120;
        box(page3, 15 + k, QStringLiteral("使用“区间") + digit + QStringLiteral("”过滤"), left, 3000);
        // A zone box's Tag equals its element index, which is also its condition number, so
        // showQJTab can pass 15+k directly.
        setTag(m_boxes[15 + k], 15 + k);
        auto *tip = named(new QPushButton(QStringLiteral("区　间　") + digit, page3), name(QStringLiteral("cmm_QujianTip"), k));
        place(tip, left, 2010, 1200, 390);
        m_zoneTips[k] = tip;
        connect(tip, &QPushButton::clicked, this, [this, k] { cmm_QujianTip_Click(k); });
        m_qj[k] = valueList(page3, name(QStringLiteral("List_QJ"), k), left, 1530);
        onItem(m_qj[k], [this, k](int item) { List_QJ_storeChoice(k, item); });
    }

    // The else box is kept apart from m_boxes; its Tag is set per tab in showElseTab.
    m_elseBox = named(new QCheckBox(QStringLiteral("使用当前条件"), page9), QStringLiteral("Check_useTiaojiao_else"));
    place(m_elseBox, 120, 60, 3000, 300);
    connect(m_elseBox, &QCheckBox::clicked, this, &ValueListPanels::Check_useTiaojiao_else_Click);
    m_else = valueList(page9, QStringLiteral("List_TiaojianElse"), 120, 1815);
    onItem(m_else, [this](int item) { List_TiaojianElse_storeChoice(item); });
    m_elseTipBox = textBox(page9, QStringLiteral("Text_elseTiaojianTip"));
}

QCheckBox *ValueListPanels::Check_useTiaojiao(int index) const { return m_boxes.value(index); }

void ValueListPanels::setTiaojianTip(const QString &text)
{
    m_tiaojianTip = text;
    m_tiaojianTipBox->setPlainText(text);
}

void ValueListPanels::setElseTip(const QString &text)
{
    m_elseTip = text;
    m_elseTipBox->setPlainText(text);
}

void ValueListPanels::showUse(QCheckBox *box, int condition)
{
    load([&] { box->setChecked(store().isInUse(condition)); });
}

void ValueListPanels::fillAndTick(QListWidget *list, const ValueList &values)
{
    load([&] {
        fillCheckList(list, values.items);
        // A list without a block is only filled; with one, the ticks come from stored rows
        // first..last, one per item in list order.
        if (!values.block)
            return;
        const QList<bool> ticks = ConditionLists::ticks(values, store().valueBlock(values.block->first, values.block->last));
        for (int i = 0; i < ticks.size(); ++i)
            setTicked(list, i, ticks[i]);
    });
}

// --- What the tab switch does ----------------------------------------------

void ValueListPanels::showTiaoJianTab(int tab)
{
    // Loading first also records the tab in m_tiaoJianTab, which List_TiaoJian_storeChoice uses
    // later to rebuild the same ValueList.
    loadList_TiaoJian(tab);
    QCheckBox *use = m_boxes[1];
    use->setText(ConditionLists::useBoxCaption(tab));
    setTag(use, ConditionLists::conditionOfTab(tab));
    showUse(use, ConditionLists::conditionOfTab(tab));
}

void ValueListPanels::showTJTab(int tab)
{
    // This must run first because it writes the Tags that showUse reads next; for a pair outside
    // 11..13 the lists are cleared and the boxes keep their earlier Tags.
    loadList_TJ(tab);
    for (int side = 0; side <= 1; ++side)
        showUse(m_boxes[10 + side], tagOf(m_boxes[10 + side]));
}

void ValueListPanels::showQJTab()
{
    loadList_QJ();
    for (int k = 1; k <= IdMap::kZones; ++k)
        showUse(m_boxes[15 + k], 15 + k);
}

void ValueListPanels::showElseTab(int tab)
{
    const int condition = ConditionLists::conditionOfTab(tab);
    loadList_TiaojianElse(condition);
    setTag(m_elseBox, condition);
    showUse(m_elseBox, condition);
    try {
        // elseTip can throw AppError; the error is shown as critical and the previous tip text
        // stays.
        setElseTip(ConditionLists::elseTip(store(), tab, m_state.ElseTiaoJianTips));
    } catch (const AppError &e) {
        Seams::prompter().message(e.text(), PromptIcon::Critical);
    }
}

// --- Loaders -----------------------------------------------------------------

void ValueListPanels::loadList_TiaoJian(int page)
{
    fillAndTick(m_tiaoJian, ConditionLists::tiaoJianList(page));
    m_tiaoJianTab = page;
    QString tip;
    load([&] { tip = ConditionLists::tiaojianTip(store(), page); });
    setTiaojianTip(tip);
}

void ValueListPanels::loadList_TJ(int pair)
{
    // Only pairs 11 to 13 have lists; for any other value m_tjTab is left unchanged as well.
    if (pair < 11 || pair > 13) {
        m_tj[0]->clear();
        m_tj[1]->clear();
        return;
    }
    m_tjTab = pair;
    for (int side = 0; side <= 1; ++side) {
        const ConditionLists::UseBox use = ConditionLists::tjUseBox(pair, side);
        m_boxes[10 + side]->setText(use.caption);
        setTag(m_boxes[10 + side], use.condition);
        fillAndTick(m_tj[side], ConditionLists::tjList(pair, side));
    }
}

void ValueListPanels::loadList_QJ()
{
    for (int k = 1; k <= IdMap::kZones; ++k)
        fillAndTick(m_qj[k], ConditionLists::qjList(k));
}

void ValueListPanels::loadList_TiaojianElse(int condition) { fillAndTick(m_else, ConditionLists::elseList(condition)); }

// --- Handlers ----------------------------------------------------------------

bool ValueListPanels::storeMark(QListWidget *list, const ValueList &values, int item)
{
    // A list whose base is 0 or less has no rows to write, and a row outside the list, such as -1,
    // is refused.
    if (values.base <= 0 || item < 0 || item >= list->count())
        return false;
    const bool ticked = isTicked(list, item);
    // For example, base 300 with an item value of 2 writes row 302.
    const int id = values.base + ConditionLists::itemValue(values, item);
    bool stored = false;
    ConditionStore s = store();
    // stored stays false when the lambda never ran or when writeValue refused, and both cases undo
    // the tick below.
    storeChange([&] { stored = s.writeValue(id, ticked ? 1 : 0); });
    if (!stored) {
        // No such row, or the store refused: the mark shows what is stored.
        ListLoadingGuard guard(m_state);
        // Under the guard loading() is true, so the itemChanged this flip raises returns early
        // instead of storing the reverted mark.
        setTicked(list, item, !ticked);
    }
    return stored;
}

void ValueListPanels::List_TiaoJian_storeChoice(int item)
{
    if (loading())
        return;
    if (!storeMark(m_tiaoJian, ConditionLists::tiaoJianList(m_tiaoJianTab), item))
        return;
    // Only tabs 2 to 6 rebuild their tip after a mark. The chart is told of a change only after a
    // mark was stored.
    if (m_tiaoJianTab >= 2 && m_tiaoJianTab <= 6) {
        QString tip;
        if (storeChange([&] { tip = ConditionLists::tiaojianTip(store(), m_tiaoJianTab); }))
            setTiaojianTip(tip);
    }
    m_services.chartSettingChanged();
}

void ValueListPanels::List_TiaojianElse_storeChoice(int item)
{
    if (loading())
        return;
    // The else box's Tag says which condition the list shows; showElseTab sets it.
    const int condition = tagOf(m_elseBox);
    if (!storeMark(m_else, ConditionLists::elseList(condition), item))
        return;
    // Conditions 43 and 44 rebuild the tip from the store after each stored mark.
    if (condition == 43 || condition == 44) {
        QString tip;
        if (storeChange([&] { tip = ConditionLists::elseTip(store(), ConditionLists::elseTabOfCondition(condition),
                                                             m_state.ElseTiaoJianTips); }))
            setElseTip(tip);
    }
    // Marking the first value switches the condition on, unmarking the last
    // switches it off.
    const bool any = anyTicked(m_else);
    if (m_elseBox->isChecked() != any) {
        m_elseBox->setChecked(any);
        // setChecked does not emit clicked, so the use flag is stored here explicitly; a refused
        // write flips the box back.
        storeUse(m_elseBox);
    }
    m_services.chartSettingChanged();
}

void ValueListPanels::List_TJ_storeChoice(int index, int item)
{
    if (loading())
        return;
    // TJ and QJ marks are stored without telling the chart; a refused mark is undone inside
    // storeMark.
    storeMark(m_tj.value(index), ConditionLists::tjList(m_tjTab, index), item);
}

void ValueListPanels::List_QJ_storeChoice(int index, int item)
{
    if (loading())
        return;
    storeMark(m_qj.value(index), ConditionLists::qjList(index), item);
}

void ValueListPanels::storeUse(QCheckBox *box)
{
    const int condition = tagOf(box);
    const bool ticked = box->isChecked();
    bool stored = false;
    ConditionStore s = store();
    // Returns only when the store change ran and writeUse accepted; otherwise the box is flipped
    // back below.
    if (storeChange([&] { stored = s.writeUse(condition, ticked ? 1 : 0); }) && stored)
        return;
    // No such condition, or the store refused: the box shows what is stored.
    ListLoadingGuard guard(m_state);
    box->setChecked(!ticked);
}

void ValueListPanels::Check_useTiaojiao_Click(int index)
{
    // index may name a slot with no box, such as 2 to 9, which value() returns as null.
    if (loading() || !m_boxes.value(index))
        return;
    storeUse(m_boxes[index]);
}

void ValueListPanels::Check_useTiaojiao_else_Click()
{
    if (loading())
        return;
    storeUse(m_elseBox);
}

void ValueListPanels::cmm_QujianTip_Click(int zone)
{
    QString line;
    ConditionStore s = store();
    // The message is shown only when storeChange reports success.
    if (storeChange([&] { line = ConditionTexts::quJianLine(zone, s.numbersWith(IdMap::zoneColumn(zone))); }))
        Seams::prompter().message(line);
}
