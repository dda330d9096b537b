/*
 * Drives the custom-group page. The widgets are built once. Most handlers read the current group
 * from the group tab strip and hand the change to CustomGroups over a copy of the condition store,
 * inside storeChange or userChange. They then repaint from the page state that comes back. The
 * list of all groups mirrors the tab strip both ways, and m_quietLine keeps rows set by code from
 * choosing a tab again. Count-list ticks set by showState run inside load, so loading() keeps them
 * from being stored as the user's choices.
 */
#include "conditions/ui/CustomGroupPanel.h"

#include "conditions/ConditionStore.h"
#include "store/AppState.h"
#include "store/Errors.h"
#include "store/IssueQueries.h"
#include "store/Seams.h"
#include "widgets/Controls.h"
#include "widgets/TabStrip.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

using Controls::name;
using Controls::named;
using Controls::place;

namespace {

// Face of a member button of the current group; showState paints non-members with 0.
constexpr unsigned kMemberGreen = 0x00C000;

const char16_t kHelp[] =
    u"自定义组说明：\r\n"
    u"1.在上面选择要设置的组，再点击号码选取组内的号码，也可以从“常用分组”中选择一组现成的号码。\r\n"
    u"2.然后勾选这组号码在一期中允许开出的个数，勾选第一个个数时这一组即开始使用。\r\n"
    u"3.过滤时，组内号码的开出个数不在允许范围内的号码组合都会被过滤掉。";

}  // namespace

CustomGroupPanel::CustomGroupPanel(QWidget *page, AppState &state, MainServices &services, QObject *parent)
    : ConditionPanel(state, services, parent)
{
    // Tab indices run 1..kCustomGroups with one caption per group column; the strip opens quietly
    // on group 1, and the in-use caption at the end of the constructor is built for that tab.
    m_tabs = named(new TabStrip(page), QStringLiteral("TabStrip_ZDYchose"));
    QStringList captions;
    for (int g = 1; g <= IdMap::kCustomGroups; ++g)
        captions << IdMap::customGroupColumn(g);
    m_tabs->setMultiRow(true);
    m_tabs->setCaptions(captions);
    m_tabs->setSelectedQuietly(1);
    connect(m_tabs, &TabStrip::Click, this, &CustomGroupPanel::TabStrip_ZDYchose_Click);

    m_frame = named(new QGroupBox(QStringLiteral("请先选取一组号码，再设置允许开出的个数"), page),
                    QStringLiteral("Frame_ZdyChoseNumber"));
    place(m_frame, 105, 780, 4875, 1995);
    // The number buttons are read as m_numbers[n] for n = 1..kGameNumbers, so a number indexes its
    // own button.
    m_numbers = ConditionWidgets::numberButtons(m_frame, QStringLiteral("cmm_ZDY"), 180, 765, 330, 840, 660, 450);
    for (int n = 1; n <= IdMap::kGameNumbers; ++n)
        connect(m_numbers[n], &QPushButton::clicked, this, [this, n] { cmm_ZDY_Click(n); });
    m_combo = named(new QComboBox(m_frame), QStringLiteral("ComboZDYcyfz"));
    m_combo->setEditable(true);
    m_combo->setInsertPolicy(QComboBox::NoInsert);
    m_combo->setMaxVisibleItems(20);
    place(m_combo, 180, 1440, 3000, 375);
    // Only the user's choice (or a caption typed and confirmed) applies a common group.
    connect(m_combo, &QComboBox::textActivated, this, &CustomGroupPanel::ComboZDYcyfz_Click);

    // Row k of the count list stands for k drawn members ("0个", "1个", …, filled by showState), and
    // itemChanged hands that row to the store.
    m_counts = named(new QListWidget(page), QStringLiteral("List_ZDYset"));
    place(m_counts, 5100, 1170, 1080, 1605);
    connect(m_counts, &QListWidget::itemChanged, this,
            [this](QListWidgetItem *item) { List_ZDYset_storeChoice(m_counts->row(item)); });

    m_use = named(new QCheckBox(page), QStringLiteral("Check_Zdy"));
    place(m_use, 5100, 780, 3390, 330);
    connect(m_use, &QCheckBox::clicked, this, &CustomGroupPanel::Check_Zdy_Click);

    auto button = [page](const QString &caption, const QString &objectName, double top) {
        auto *b = named(new QPushButton(caption, page), objectName);
        place(b, 6330, top, 2100, 390);
        return b;
    };
    m_next = button(QStringLiteral("设置下一组"), QStringLiteral("cmmZDYnext"), 1170);
    m_rename = button(QStringLiteral("修改自定义组名称"), QStringLiteral("cmmChangeZDYname"), 1575);
    m_clear << button(QStringLiteral("清空当前组"), name(QStringLiteral("cmm_EmptyZDY"), 0), 1980)
            << button(QStringLiteral("清空全部自定义组"), name(QStringLiteral("cmm_EmptyZDY"), 1), 2385);
    connect(m_next, &QPushButton::clicked, this, &CustomGroupPanel::cmmZDYnext_Click);
    connect(m_rename, &QPushButton::clicked, this, &CustomGroupPanel::cmmChangeZDYname_Click);
    connect(m_clear[0], &QPushButton::clicked, this, [this] { cmm_EmptyZDY_Click(0); });
    connect(m_clear[1], &QPushButton::clicked, this, [this] { cmm_EmptyZDY_Click(1); });

    auto *help = ConditionWidgets::textBox(page, QStringLiteral("Text_ZDYhelp"));
    help->setPlainText(QString::fromUtf16(kHelp));

    m_list = named(new QListWidget(page), QStringLiteral("List_ZDY"));
    // Row r is group r + 1. A row the user chooses selects that group's tab; rows set by
    // refreshList_ZDY or selectLine pass while m_quietLine is raised.
    connect(m_list, &QListWidget::currentRowChanged, this, [this] {
        if (!m_quietLine)
            List_ZDY_Click();
    });

    m_use->setText(QStringLiteral("使用“") + m_tabs->caption(1) + QStringLiteral("”过滤"));
    m_combo->setEditText(CustomGroups::comboPlaceholder());
}

int CustomGroupPanel::currentGroup() const
{
    // Falls back to group 1 when the strip reports no valid tab, e.g. 0 or 21, so callers can
    // always address a stored group.
    const int g = m_tabs->selectedIndex();
    return g >= 1 && g <= IdMap::kCustomGroups ? g : 1;
}

void CustomGroupPanel::showState(const CustomGroups::PageState &s)
{
    for (int n = 1; n <= IdMap::kGameNumbers; ++n)
        ConditionWidgets::paintButton(m_numbers[n], s.members[size_t(n)] ? kMemberGreen : 0);
    load([&] {
        // The items are rebuilt only when their number differs, e.g. on the first call; later
        // calls only retick them.
        if (m_counts->count() != CustomGroups::kCountItems) {
            QStringList items;
            for (int k = 0; k < CustomGroups::kCountItems; ++k)
                items << QStringLiteral("%1个").arg(k);
            ConditionWidgets::fillCheckList(m_counts, items);
        }
        for (int k = 0; k < CustomGroups::kCountItems; ++k)
            ConditionWidgets::setTicked(m_counts, k, s.counts[size_t(k)]);
        m_counts->setEnabled(s.countListEnabled());
        m_use->setChecked(s.inUse);
        m_use->setEnabled(s.useBoxEnabled());
    });
}

void CustomGroupPanel::loadZDYgroup(int group)
{
    // An out-of-range group is ignored, not clamped.
    if (group < 1 || group > IdMap::kCustomGroups)
        return;
    ConditionStore s = store();
    storeChange([&] { showState(CustomGroups(s).loadZDYgroup(group)); });
}

void CustomGroupPanel::refreshList_ZDY()
{
    ConditionStore s = store();
    storeChange([&] {
        const QStringList lines = s.zdyListLines();
        // With m_quietLine raised, clearing, refilling and dropping the selection do not reach
        // List_ZDY_Click, which would switch the tab.
        m_quietLine = true;
        m_list->clear();
        m_list->addItems(lines);
        m_list->setCurrentRow(-1);
        m_quietLine = false;
    });
}

void CustomGroupPanel::selectLine(int group)
{
    m_quietLine = true;
    // Group g sits at row g - 1, e.g. group 3 at row 2.
    m_list->setCurrentRow(group - 1);
    m_quietLine = false;
}

void CustomGroupPanel::refreshListAndSelect()
{
    refreshList_ZDY();
    selectLine(currentGroup());
}

void CustomGroupPanel::loadComboZDYcyfz()
{
    // Only the latest issue is read: this runs after every status-bar refresh.
    const qint32 upcoming = IssueQueries().getUpcomingQiHao();
    // Clearing and refilling do not emit textActivated, so no common group is applied here.
    m_combo->clear();
    m_combo->addItems(CustomGroups::commonGroupItems(upcoming));
    m_combo->setEditText(CustomGroups::comboPlaceholder());
}

void CustomGroupPanel::TabStrip_ZDYchose_Click()
{
    // The chosen group is loaded and the in-use box is renamed after its caption. Its line is then
    // marked quietly, so the list does not select the tab again.
    const int g = currentGroup();
    loadZDYgroup(g);
    m_use->setText(QStringLiteral("使用“") + m_tabs->caption(g) + QStringLiteral("”过滤"));
    selectLine(g);
}

void CustomGroupPanel::List_ZDY_Click()
{
    const int g = m_list->currentRow() + 1;
    // The line of the group already shown does nothing. No selection (row -1) gives group 0 and is
    // ignored.
    if (g >= 1 && g <= IdMap::kCustomGroups && g != m_tabs->selectedIndex())
        m_tabs->selectTab(g);
}

void CustomGroupPanel::cmm_ZDY_Click(int number)
{
    const int g = currentGroup();
    ConditionStore s = store();
    // toggleMember returns the group's new page state, which is shown at once; the list of all
    // groups is then refilled and the line reselected.
    storeChange([&] { showState(CustomGroups(s).toggleMember(g, number)); });
    refreshListAndSelect();
}

void CustomGroupPanel::List_ZDYset_storeChoice(int item)
{
    // itemChanged also fires while showState reticks the list inside load; loading() drops those,
    // and a negative row is no item.
    if (loading() || item < 0)
        return;
    const int g = currentGroup();
    const bool ticked = ConditionWidgets::isTicked(m_counts, item);
    ConditionStore s = store();
    // When the store refuses the choice, the group is reloaded so the list shows the stored ticks
    // again instead of the user's.
    if (!storeChange([&] { showState(CustomGroups(s).storeCountChoice(g, item, ticked)); }))
        loadZDYgroup(g);
    refreshListAndSelect();
}

void CustomGroupPanel::Check_Zdy_Click()
{
    if (loading())
        return;
    const int g = currentGroup();
    // The store write is paired with a reload of the group as the fallback, which brings the box
    // back from the store.
    userChange([&](ConditionStore &s) { CustomGroups(s).setInUse(g, m_use->isChecked()); }, [&] { loadZDYgroup(g); });
    refreshListAndSelect();
}

void CustomGroupPanel::cmm_EmptyZDY_Click(int index)
{
    ConditionStore s = store();
    // Index 1 clears every group, and index 0 clears only the current one. In both cases the combo
    // returns to the placeholder below.
    if (index == 1) {
        storeChange([&] { CustomGroups(s).clearAllGroups(); });
        refreshList_ZDY();
        // Group 1 comes back into view.
        m_tabs->selectTab(1);
    } else {
        const int g = currentGroup();
        storeChange([&] { CustomGroups(s).clearGroup(g); });
        refreshList_ZDY();
        loadZDYgroup(g);
        selectLine(g);
    }
    m_combo->setEditText(CustomGroups::comboPlaceholder());
}

void CustomGroupPanel::ComboZDYcyfz_Click(const QString &text)
{
    const int g = currentGroup();
    // outcome keeps NotAGroup when the store call does not finish, and then neither the page nor
    // the combo is touched.
    CustomGroups::ComboOutcome outcome = CustomGroups::ComboOutcome::NotAGroup;
    ConditionStore s = store();
    storeChange([&] { outcome = CustomGroups(s).ComboZDYcyfz_Click(g, text); });
    switch (outcome) {
    // A separator line, or a group that could not be built, puts the placeholder back so the combo
    // does not keep showing it.
    case CustomGroups::ComboOutcome::Separator:
    case CustomGroups::ComboOutcome::NotBuilt:
        m_combo->setEditText(CustomGroups::comboPlaceholder());
        break;
    case CustomGroups::ComboOutcome::NotAGroup:
        break;
    // The group's members were replaced, so the list and the page are reloaded from the store.
    case CustomGroups::ComboOutcome::Applied:
        refreshList_ZDY();
        loadZDYgroup(g);
        selectLine(g);
        // The combo keeps showing the chosen caption.
        m_combo->setEditText(text);
        break;
    }
}

void CustomGroupPanel::cmmZDYnext_Click()
{
    // Moves to the next line and wraps. With twenty groups, from row 19 (group 20) i becomes 20,
    // reaches kCustomGroups and turns into row 0. m_quietLine is down, so the row change selects
    // the tab through List_ZDY_Click.
    int i = m_list->currentRow() + 1;
    if (i < 1)
        i = 1;
    if (i >= IdMap::kCustomGroups)
        i = 0;
    m_list->setCurrentRow(i);
}

void CustomGroupPanel::cmmChangeZDYname_Click()
{
    const int g = currentGroup();
    ConditionStore s = store();
    try {
        // Both reading the alias and renaming can throw AppError. Its text is then shown and
        // nothing is refreshed.
        const QString name = s.getZDYalias(g);
        const QString answer = Seams::prompter().input(QStringLiteral("【 ") + name + QStringLiteral(" 】 名称修改为："),
                                                       QStringLiteral("修改为容易识别的名称"), name);
        // Cancel and an empty answer leave the name.
        if (answer.isEmpty())
            return;
        CustomGroups(s).rename(g, answer);
    } catch (const AppError &e) {
        Seams::prompter().message(e.text(), PromptIcon::Exclamation);
        return;
    }
    // The new name goes into the list of all groups; the current line is marked again.
    refreshListAndSelect();
    Seams::prompter().message(QStringLiteral("名称已修改完成！"), PromptIcon::Information);
}
