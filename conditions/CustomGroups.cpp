/*
 * Edits the twenty custom number groups in the condition store: each group's membership flags live
 * in its own column of the number table, its allowed counts 0..5 in its ID block, and its switch
 * in its condition row. Each editing call writes inside a Transaction and then reads the page back
 * through pageState, so the page shows what was stored. A common-group caption goes through
 * commonGroup, which turns it into a rule over the numbers 1..11, some rules reading the latest
 * draws from 历史记录. applyCommonGroup then rewrites every number's flag and renames the group.
 */
#include "conditions/CustomGroups.h"

#include "store/Errors.h"
#include "store/IssueQueries.h"
#include "store/Seams.h"
#include "store/Sql.h"
#include "store/TextHelpers.h"

#include <QSqlQuery>

#include <algorithm>
#include <set>

namespace {

// The game's numbers are 1..11; every rule and membership scan runs over exactly this range.
constexpr int kNumbers = IdMap::kGameNumbers;

// Full-width digits back to ASCII, so the rules read one kind of digit.
QString asciiDigits(QString text)
{
    for (QChar &c : text)
        if (c.unicode() >= 0xFF10 && c.unicode() <= 0xFF19)
            c = QChar(u'0' + (c.unicode() - 0xFF10));
    return text;
}

int digitAt(const QString &text, int index)
{
    // Reads one digit at a fixed position and gives -1 past the end or on a non-digit, so callers
    // test for a negative result before using it.
    return index < text.size() && text[index].isDigit() ? text[index].digitValue() : -1;
}

QList<int> numbersWhere(const std::function<bool(int)> &test)
{
    // Tests the numbers in ascending order, which keeps Preset::members ascending.
    QList<int> out;
    for (int n = 1; n <= kNumbers; ++n)
        if (test(n))
            out << n;
    return out;
}

}  // namespace

bool CustomGroups::PageState::hasMembers() const
{
    // Index 0 of members is never a number, so the scan starts at index 1.
    return std::any_of(members.begin() + 1, members.end(), [](bool b) { return b; });
}

bool CustomGroups::PageState::hasCounts() const
{
    return std::any_of(counts.begin(), counts.end(), [](bool b) { return b; });
}

CustomGroups::CustomGroups(ConditionStore &store) : m_store(store) {}

CustomGroups::PageState CustomGroups::pageState(int group) const
{
    PageState s;
    s.group = group;
    // A stored number outside 1..11 is skipped, so it cannot index past the array.
    for (int n : m_store.numbersWith(IdMap::customGroupColumn(group)))
        if (n >= 1 && n <= kNumbers)
            s.members[size_t(n)] = true;
    const IdRange block = IdMap::customGroupBlock(group);
    const ValueBlock values = m_store.valueBlock(block.first, block.last);
    // Count k is allowed when slot k of the group's block holds a value above 0.
    for (int k = 0; k < kCountItems; ++k)
        s.counts[size_t(k)] = values.slot(k) > 0;
    s.inUse = m_store.isInUse(IdMap::customGroupCondition(group));
    return s;
}

CustomGroups::PageState CustomGroups::loadZDYgroup(int group)
{
    PageState s = pageState(group);
    // A switch stored on while the in-use box would be disabled is written back as 0, so a group
    // without members or counts does not stay on.
    if (s.inUse && !s.useBoxEnabled()) {
        m_store.writeUse(IdMap::customGroupCondition(group), 0);
        s.inUse = false;
    }
    return s;
}

CustomGroups::PageState CustomGroups::toggleMember(int group, int number)
{
    // The toggle and the reset of an emptied group commit together. For example, when 7 is the
    // only member and is toggled out, the whole block is set to 0 and the switch to off.
    Transaction tx(m_store.db());
    const bool member = m_store.toggleNumberProperty(number, IdMap::customGroupColumn(group));
    if (!member && m_store.numbersWith(IdMap::customGroupColumn(group)).isEmpty()) {
        const IdRange block = IdMap::customGroupBlock(group);
        m_store.setTiaoJianValues(block.first, block.last, 0);
        m_store.writeUse(IdMap::customGroupCondition(group), 0);
    }
    tx.commit();
    return pageState(group);
}

CustomGroups::PageState CustomGroups::storeCountChoice(int group, int count, bool ticked)
{
    Transaction tx(m_store.db());
    // Count c is stored at the group's base plus c; group 12, count 3 writes ID 4513.
    m_store.writeValue(IdMap::customGroupBase(group) + count, ticked ? 1 : 0);
    PageState s = pageState(group);
    // The switch follows whether any count is still allowed after the write, read back inside the
    // same transaction; members are not checked here.
    const int use = s.hasCounts() ? 1 : 0;
    m_store.writeUse(IdMap::customGroupCondition(group), use);
    tx.commit();
    // pageState read the switch before writeUse changed it, so the returned state is corrected by
    // hand.
    s.inUse = use > 0;
    return s;
}

void CustomGroups::setInUse(int group, bool on) { m_store.writeUse(IdMap::customGroupCondition(group), on ? 1 : 0); }

void CustomGroups::clearGroup(int group) { m_store.clearZDYgroup(group); }

// One transaction, so either all twenty groups are cleared or none is.
void CustomGroups::clearAllGroups()
{
    Transaction tx(m_store.db());
    for (int g = 1; g <= IdMap::kCustomGroups; ++g)
        m_store.clearZDYgroup(g);
    tx.commit();
}

void CustomGroups::rename(int group, const QString &name)
{
    // An empty name leaves the stored name unchanged.
    if (name.isEmpty())
        return;
    // A negative result from setZDYalias becomes an AppError whose text names the group.
    if (m_store.setZDYalias(group, name) < 0)
        throw AppError(QStringLiteral("自定义组%1的名称记录丢失，无法修改。").arg(group));
}

QString CustomGroups::comboPlaceholder() { return QStringLiteral("常用分组"); }

// The list holds 42 items: 2 parity items, 6 draw captions, 3 remainders by 3, 10 last digits,
// 4+5+6 remainders, and 5 separators. Draw captions start with the issue number, for example
// "105期斜码"; commonGroup matches them by substring whatever the number is.
QStringList CustomGroups::commonGroupItems(qint32 upcoming)
{
    const QString sep = QStringLiteral("-------");
    const QString u = QString::number(upcoming);
    QStringList items = {QStringLiteral("奇数号码"), QStringLiteral("偶数号码"), sep};
    for (const char16_t *s : {u"期旧码(复码)", u"期斜码", u"期孤码", u"期新码(中码)", u"期跳码(隔码)", u"期旧码尾数"})
        items << u + QString::fromUtf16(s);
    items << sep << QStringLiteral("除3余0(0路)") << QStringLiteral("除3余1(1路)") << QStringLiteral("除3余2(2路)") << sep;
    for (int d = 0; d <= 9; ++d)
        items << TextHelpers::toFullWidthDigits(QString::number(d)) + QStringLiteral("_尾");
    for (int k = 4; k <= 6; ++k) {
        items << sep;
        for (int r = 0; r < k; ++r)
            items << QStringLiteral("除%1余%2").arg(k).arg(r);
    }
    return items;
}

// Rows come newest first by 期号, so index 0 is the latest draw. A short history yields fewer than
// count rows, and callers check the size.
QList<QList<int>> CustomGroups::latestDraws(int count) const
{
    QList<QList<int>> draws;
    QSqlQuery q = Sql::exec(m_store.db(),
                            QStringLiteral("SELECT 号码1,号码2,号码3,号码4,号码5 FROM 历史记录 ORDER BY 期号 DESC LIMIT ?"),
                            {count});
    while (q.next()) {
        QList<int> numbers;
        for (int i = 0; i < 5; ++i)
            numbers << q.value(i).toInt();
        draws << numbers;
    }
    return draws;
}

// The tests run in a fixed order and the first match wins. A "除…余" caption with an unreadable
// digit, or any unknown caption, leaves recognised false.
CustomGroups::Preset CustomGroups::commonGroup(const QString &caption) const
{
    const QString t = asciiDigits(caption.trimmed());
    Preset p;
    auto rule = [&p](const QList<int> &members) {
        p.recognised = true;
        p.members = members;
    };
    // A recognised preset with a message and no members; ComboZDYcyfz_Click turns this into
    // NotBuilt without touching the group.
    auto missing = [&p](const QString &message) {
        p.recognised = true;
        p.message = message;
    };
    const QString noLatest = QStringLiteral("无法提取上期开奖号码！");

    if (t.contains(u'余') && t.contains(u'除')) {
        // The divisor and remainder sit at positions 1 and 3: "除3余0(0路)" gives k=3, r=0, which
        // selects 3, 6 and 9. k > 0 keeps the modulo from dividing by zero.
        const int k = digitAt(t, 1), r = digitAt(t, 3);
        if (k > 0 && r >= 0)
            rule(numbersWhere([k, r](int n) { return n % k == r; }));
    } else if (t.contains(QStringLiteral("奇数号码"))) {
        rule(numbersWhere([](int n) { return n % 2 == 1; }));
    } else if (t.contains(QStringLiteral("偶数号码"))) {
        rule(numbersWhere([](int n) { return n % 2 == 0; }));
    } else if (t.contains(QStringLiteral("(复码)"))) {
        // 复码 is the set of numbers of the latest draw.
        const auto draws = latestDraws(1);
        if (draws.isEmpty())
            missing(noLatest);
        else
            rule(numbersWhere([&](int n) { return draws[0].contains(n); }));
    } else if (t.contains(QStringLiteral("期斜码"))) {
        const auto draws = latestDraws(1);
        if (draws.isEmpty())
            missing(noLatest);
        else
            rule(numbersWhere([&](int n) {
                // A number not drawn but next to a drawn one. For the draw 1,2,5,8,9 this gives 3,
                // 4, 6, 7 and 10.
                return !draws[0].contains(n) && (draws[0].contains(n - 1) || draws[0].contains(n + 1));
            }));
    } else if (t.contains(QStringLiteral("期孤码"))) {
        const auto draws = latestDraws(1);
        if (draws.isEmpty())
            missing(noLatest);
        else
            rule(numbersWhere([&](int n) {
                // A number that is neither drawn nor next to a drawn one. For the draw 1,2,5,8,9
                // only 11 qualifies.
                return !draws[0].contains(n - 1) && !draws[0].contains(n) && !draws[0].contains(n + 1);
            }));
    } else if (t.contains(QStringLiteral("(中码)"))) {
        // The numbers drawn in neither of the two latest draws.
        const auto draws = latestDraws(2);
        if (draws.size() < 2)
            missing(QStringLiteral("无法提取最近2期的开奖号码！"));
        else
            rule(numbersWhere([&](int n) { return !draws[0].contains(n) && !draws[1].contains(n); }));
    } else if (t.contains(QStringLiteral("(隔码)"))) {
        const auto draws = latestDraws(2);
        if (draws.size() < 2)
            missing(QStringLiteral("无法提取上上期开奖号码！"));
        else
            rule(numbersWhere([&](int n) { return draws[1].contains(n); }));
    } else if (t.contains(QStringLiteral("旧码尾数"))) {
        const auto draws = latestDraws(1);
        if (draws.isEmpty()) {
            missing(noLatest);
        } else {
            // A number whose last digit matches any last digit of the latest draw. For the draw
            // 2,4,6,8,11 the digits are {2,4,6,8,1}, giving 1, 2, 4, 6, 8 and 11.
            std::set<int> tails;
            for (int m : draws[0])
                tails.insert(m % 10);
            rule(numbersWhere([&](int n) { return tails.count(n % 10) > 0; }));
        }
    } else if (t.contains(QStringLiteral("_尾"))) {
        // The digit leads the caption: "０_尾" reads as 0 and selects only 10.
        const int d = digitAt(t, 0);
        if (d >= 0)
            rule(numbersWhere([d](int n) { return n % 10 == d; }));
    }
    return p;
}

void CustomGroups::applyCommonGroup(int group, const QString &caption, const QList<int> &members)
{
    // Every number 1..11 is written, so earlier members missing from the preset are removed. The
    // flags and the new name commit in one transaction.
    const QString column = IdMap::customGroupColumn(group);
    Transaction tx(m_store.db());
    for (int n = 1; n <= kNumbers; ++n)
        m_store.writeNumberProperty(n, column, members.contains(n));
    rename(group, caption);
    tx.commit();
}

CustomGroups::ComboOutcome CustomGroups::ComboZDYcyfz_Click(int group, const QString &text)
{
    // Separator lines are caught before any caption parsing.
    if (text.contains(QStringLiteral("---")))
        return ComboOutcome::Separator;
    const Preset p = commonGroup(text);
    if (!p.recognised)
        return ComboOutcome::NotAGroup;
    // Without its draws the preset is unknown: the group keeps what it had.
    if (!p.message.isEmpty()) {
        Seams::prompter().message(p.message, PromptIcon::Information);
        return ComboOutcome::NotBuilt;
    }
    applyCommonGroup(group, text, p.members);
    return ComboOutcome::Applied;
}
