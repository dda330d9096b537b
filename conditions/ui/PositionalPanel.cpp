/*
 * Runs the positional filter page. Each position has a list of checkable numbers, a box that puts
 * its condition in use (id 29 + position, 30 to 36), and there are shared tolerance options. A
 * ticked number is stored per number under its list's Tag column. followList keeps each box in
 * line with its list: disabled and off while nothing is ticked. A store failure undoes the widget
 * change under ListLoadingGuard, so the undo itself is not stored.
 */
#include "conditions/ui/PositionalPanel.h"

#include "conditions/ConditionStore.h"
#include "conditions/IdMap.h"
#include "conditions/ListLoadingGuard.h"
#include "store/AppState.h"
#include "widgets/Controls.h"
#include "store/TextHelpers.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QRadioButton>

using namespace ConditionWidgets;
using Controls::name;
using Controls::named;
using TextHelpers::toFullWidthDigits;

namespace {
// Positions 1 to 5 are the five numbers of a combination in ascending order.
constexpr int kPositions = 5;
// The Tag, e.g. "第3位", is the column under which a number's allowed state is stored and read.
QString columnOf(const QListWidget *list) { return list->property("Tag").toString(); }
}  // namespace

PositionalPanel::PositionalPanel(QWidget *page, AppState &state, MainServices &services)
    : ConditionPanel(state, services, page), m_lists(8, nullptr), m_boxes(8, nullptr), m_options(8, nullptr)
{
    for (int k = 1; k <= 7; ++k) {
        auto *l = named(new QListWidget(page), name(QStringLiteral("List_DingweiNumber"), k));
        l->setProperty("Tag", QStringLiteral("第%1位").arg(k));
        QStringList numbers;
        // Positions 1 to 5 list 01..11 and the hidden 6 and 7 list 01..12; row i always holds
        // number i + 1.
        for (int n = 1; n <= (k <= kPositions ? 11 : 12); ++n)
            numbers << QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
        fillCheckList(l, numbers);
        flowInColumns(l);
        connect(l, &QListWidget::itemChanged, this,
                [this, l, k](QListWidgetItem *item) { List_DingweiNumber_storeChoice(k, l->row(item)); });
        m_lists[k] = l;

        const QString caption = QStringLiteral("使用第") + toFullWidthDigits(QString::number(k)) + QStringLiteral("位定位过滤");
        // Condition ids are 29 + k: position 1 is 30, position 7 is 36.
        auto *c = named(new QCheckBox(caption, page), name(QStringLiteral("Check_useDingWeiTiaojiao"), 29 + k));
        connect(c, &QCheckBox::clicked, this, [this, k] { Check_useDingWeiTiaojiao_Click(29 + k); });
        m_boxes[k] = c;
        if (k > kPositions) {
            l->setVisible(false);
            c->setVisible(false);
        }
    }
    const QString captions[] = {QStringLiteral("[后区第１位]"),       QStringLiteral("第１位允许开出的号码"),
                                QStringLiteral("第２位允许开出的号码"), QStringLiteral("第３位允许开出的号码"),
                                QStringLiteral("第４位允许开出的号码"), QStringLiteral("第５位允许开出的号码"),
                                QStringLiteral("第６位允许开出号码=>>"), QStringLiteral("第７位允许开出号码=>>"),
                                QStringLiteral("[后区第２位]")};
    // Nine captions, indices 0..8; only the five for positions 1 to 5 are shown.
    for (int i = 0; i <= 8; ++i) {
        auto *l = named(new QLabel(captions[i], page), name(QStringLiteral("Label_weiCaption"), i));
        l->setVisible(i >= 1 && i <= kPositions);
    }

    auto *frame = named(new QGroupBox(QStringLiteral("定位过滤容错设置"), page), QStringLiteral("Frame_dingweiRongcuo"));
    // The group makes the options exclusive and gives each the tolerance value of its index, 0..7;
    // only 0 to 5 are shown.
    auto *group = new QButtonGroup(this);
    for (int i = 0; i <= 7; ++i) {
        auto *o = named(new QRadioButton(toFullWidthDigits(QString::number(i)), frame),
                        name(QStringLiteral("Option_DingweiRongcuo"), i));
        o->setVisible(i <= 5);
        group->addButton(o, i);
        connect(o, &QRadioButton::clicked, this, [this, i] { Option_DingweiRongcuo_Click(i); });
        m_options[i] = o;
    }
    auto *tip = textBox(page, QStringLiteral("Text_dingweiTip"));
    tip->setPlainText(dingweiTipText());
}

void PositionalPanel::showTab()
{
    // The lists are loaded first, then the boxes from the in-use flags. followList then compares
    // each box with what its list now holds, outside load, so a box switched off there is also
    // written to the store.
    loadList_DingweiNumber();
    load([&] {
        ConditionStore s = store();
        for (int k = 1; k <= 7; ++k)
            m_boxes[k]->setChecked(s.isInUse(29 + k));
    });
    // A position without allowed numbers is switched off whenever the page is shown.
    for (int k = 1; k <= 7; ++k)
        followList(k, false);
}

void PositionalPanel::loadList_DingweiNumber()
{
    load([&] {
        // Marks of an earlier load go first, so a set imported or restored
        // since then shows exactly what it holds.
        for (int k = 1; k <= 7; ++k)
            for (int i = 0; i < m_lists[k]->count(); ++i)
                setTicked(m_lists[k], i, false);
        ConditionStore s = store();
        // Only positions 1 to 5 are read. Number n is ticked at row n - 1, e.g. 07 at row 6.
        for (int k = 1; k <= kPositions; ++k)
            for (int n : s.numbersWith(columnOf(m_lists[k])))
                setTicked(m_lists[k], n - 1, true);
        // A stored tolerance without an option shows none chosen and is kept.
        const int tolerance = s.readValue(IdMap::kPositionalToleranceId);
        chooseOnly(m_options, tolerance);
    });
}

void PositionalPanel::followList(int position, bool tickWhenMarked)
{
    QCheckBox *box = m_boxes[position];
    // Example: a list with no ticks disables its box and turns it off, writing 0 if it was on. A
    // list with ticks keeps the box as it is, unless tickWhenMarked turns it on and writes 1.
    const bool marked = anyTicked(m_lists[position]);
    box->setEnabled(marked);
    const bool ticked = marked ? (tickWhenMarked || box->isChecked()) : false;
    // Nothing is written when the box already shows the wanted state.
    if (box->isChecked() == ticked)
        return;
    box->setChecked(ticked);
    storeUse(29 + position, ticked);
}

void PositionalPanel::storeUse(int condition, bool ticked)
{
    ConditionStore s = store();
    if (storeChange([&] { s.writeUse(condition, ticked ? 1 : 0); }))
        return;
    // On a failed write, the box is flipped back while the guard raises loading().
    ListLoadingGuard guard(m_state);
    m_boxes[condition - 29]->setChecked(!ticked);
}

void PositionalPanel::List_DingweiNumber_storeChoice(int index, int item)
{
    // setTicked from the loader also emits itemChanged; loading() drops those.
    if (loading())
        return;
    QListWidget *list = m_lists.value(index);
    if (!list || item < 0 || item >= list->count())
        return;
    const bool ticked = isTicked(list, item);
    // The item text is the number: "07" gives 7.
    const int number = list->item(item)->text().toInt();
    ConditionStore s = store();
    // The "12" of positions 6 and 7 has no row and stores nothing.
    if (!storeChange([&] { s.writeNumberProperty(number, columnOf(list), ticked); })) {
        // The tick is undone under the guard, so the itemChanged it emits returns at loading() and
        // is not stored.
        ListLoadingGuard guard(m_state);
        setTicked(list, item, !ticked);
        return;
    }
    // The first tick in a position switches its condition on and stores that.
    followList(index, true);
}

void PositionalPanel::Check_useDingWeiTiaojiao_Click(int condition)
{
    // Only ids 30 to 36 map to a box.
    if (loading() || condition < 30 || condition > 36)
        return;
    storeUse(condition, m_boxes[condition - 29]->isChecked());
}

void PositionalPanel::Option_DingweiRongcuo_Click(int index)
{
    // The tolerance is the option's index; the fallback reloads the lists and options from the
    // store.
    userChange([index](ConditionStore &s) { s.writeValue(IdMap::kPositionalToleranceId, index); },
               [this] { loadList_DingweiNumber(); });
}

QString PositionalPanel::dingweiTipText()
{
    const QStringList paragraphs = {
        QStringLiteral("关于定位过滤的说明"),
        QStringLiteral("使用“定位过滤”，可以限制每一位上允许开出哪些号码及不允许开出哪些号码。"),
        QStringLiteral("什么是“定位过滤容错值”？"),
        QStringLiteral("容错值＝０时，第１～５位只要错了其中的一位，则这注号码就会不符合条件，会被过滤掉；"),
        QStringLiteral("容错值＝１时，第１～５位错２位及以上，则这注号码就会不符合条件，会被过滤掉；（也就是允许错其中的１位）"),
        QStringLiteral("容错值＝２时，第１～５位错３位及以上，则这注号码就会不符合条件，会被过滤掉；（也就是允许错其中的２位）"),
        QStringLiteral("……"),
        QStringLiteral("举例说明——\r\n"
                       "第１位允许开出：０１　０２　０３　０４　０５　０６\r\n"
                       "第２位允许开出：０５　０６　０８　０９\r\n"
                       "第３位允许开出：０８　０９　１０　１１\r\n"
                       "第４位允许开出：０７　１０　１１\r\n"
                       "第５位允许开出：１０　１１\r\n"
                       "定位过滤容错值设为１。"),
        QStringLiteral("号码“０２　０４　０８　１０　１１”只有第２位的０４不在允许的号码之中，只错了１位，"
                       "没有超过容错值，所以这注号码会被保留；如果容错值设为０，这注号码就会被过滤掉。"),
    };
    // Paragraphs are separated by an empty line.
    return paragraphs.join(QStringLiteral("\r\n\r\n"));
}
