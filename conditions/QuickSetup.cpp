/*
 * Reads the quick-setup rows and converts between stored VALUE flags and bracketed range text.
 * rows() loads each row and cuts its ID span to its condition's block. getQuickSettingRangeText
 * reads a row's VALUEs, and rangeText folds them into runs. submit first normalises and checks
 * every input, storing nothing if any row is faulty; it then clears each changed row and marks the
 * IDs that parse() yields, all in one transaction. The texts go back to the window in the Result
 * in every case.
 */
#include "conditions/QuickSetup.h"

#include "store/Errors.h"
#include "store/Seams.h"
#include "store/Sql.h"
#include "store/TextHelpers.h"

#include <QSqlQuery>

#include <algorithm>
#include <limits>

namespace {
// The ceiling for leadingNumber is held as qint64, so adding a row's first ID to it cannot
// overflow.
constexpr qint64 kMaxNumber = std::numeric_limits<qint32>::max();
}

QuickSetup::QuickSetup(ConditionStore &store) : m_store(store) {}

QList<QuickSetup::Row> QuickSetup::rows() const
{
    QList<Row> out;
    // The 编号 order gives the list index that submit uses to pair each row with its input.
    QSqlQuery q = Sql::exec(m_store.db(),
                            QStringLiteral("SELECT 编号, 菜单ID, 条件名称, 条件编号, 范围min, 范围max FROM 快速设置 ORDER BY 编号"));
    while (q.next()) {
        Row r{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(),
              q.value(3).toInt(), q.value(4).toInt(), q.value(5).toInt()};
        // A row never writes outside its own condition's block.
        if (const std::optional<IdRange> block = IdMap::blockOfCondition(r.condition)) {
            // With block 100..110, row 105..120 becomes 105..110, and row 200..210 becomes
            // 200..199: empty, so submit skips it because last < first.
            r.last = std::min(r.last, block->last);
            if (!block->contains(r.first))
                r.last = r.first - 1;
        }
        out << r;
    }
    return out;
}

QString QuickSetup::rangeText(const std::vector<int> &values)
{
    QStringList runs;
    int start = -1;
    // start is -1 while no run is open; close writes "[n]" for a one-slot run and "[a-b]"
    // otherwise.
    auto close = [&](int end) {
        runs << (end == start ? QStringLiteral("[%1]").arg(start) : QStringLiteral("[%1-%2]").arg(start).arg(end));
        start = -1;
    };
    // Values {1,1,0,1} give "[0-1]" when slot 2 closes the run, then "[3]" at the end, joined as
    // "[0-1],[3]".
    for (int v = 0; v < int(values.size()); ++v) {
        if (values[size_t(v)] > 0 && start < 0)
            start = v;
        else if (values[size_t(v)] <= 0 && start >= 0)
            close(v - 1);
    }
    if (start >= 0)
        close(int(values.size()) - 1);
    return runs.join(u',');
}

QString QuickSetup::getQuickSettingRangeText(const Row &row) const
{
    std::vector<int> values;
    QSqlQuery q = Sql::exec(m_store.db(), QStringLiteral("SELECT ID, VALUE FROM 过滤条件 WHERE ID>=? AND ID<=? ORDER BY ID"),
                            {row.first, row.last});
    while (q.next()) {
        // Slots are offsets from the row's first ID; an ID with no row leaves a 0 slot, so it
        // counts as not allowed.
        const int v = q.value(0).toInt() - row.first;
        values.resize(size_t(v) + 1, 0);
        values[size_t(v)] = q.value(1).toInt();
    }
    return rangeText(values);
}

int QuickSetup::getTiaoJianShiYong(int condition) const { return m_store.readUse(condition); }

bool QuickSetup::setTiaoJianShiYong(int condition, int value) { return m_store.writeUse(condition, value); }

void QuickSetup::markIds(int value, int firstID, int lastID)
{
    // markIds(1, 7, 0) writes ID 7 alone.
    m_store.setTiaoJianValues(firstID, lastID < 1 ? firstID : lastID, value);
}

QString QuickSetup::normalise(const QString &text)
{
    // Commas are dropped, so "[1-5],[8]" becomes "[1-5][8]", which parse splits at each "]". An
    // empty input ends as "[]", size 2, which submit treats as no range.
    QString t = text.trimmed();
    t.remove(u',');
    t.remove(u'，');
    t.replace(u'【', u'[').replace(u'】', u']').replace(u'－', u'-').replace(u'—', u'-');
    t.remove(QStringLiteral("[]"));
    if (!t.startsWith(u'['))
        t.prepend(u'[');
    if (!t.endsWith(u']'))
        t.append(u']');
    return t;
}

bool QuickSetup::legalText(const QString &normalised)
{
    return TextHelpers::allCharsIn(normalised, QStringLiteral("0123456789[]-"));
}

qint64 QuickSetup::leadingNumber(const QString &text)
{
    // "99999999999" reads 2147483647 because each step saturates; reading stops at the first
    // non-digit.
    int i = text.startsWith(u'-') ? 1 : 0;
    qint64 n = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i)
        n = std::min(kMaxNumber, n * 10 + (text[i].unicode() - u'0'));
    return n;
}

std::vector<IdRange> QuickSetup::parse(const QString &normalised, int first, int last)
{
    std::vector<IdRange> out;
    QString t = normalised;
    // Each pass takes the text up to the next "]" as one piece; anything after the last "]" is
    // dropped.
    while (!t.isEmpty() && t.contains(u']')) {
        const qsizetype end = t.indexOf(u']');
        QString piece = t.left(end + 1);
        t = t.mid(end + 1);
        piece.remove(u'[').remove(u']');
        if (piece.isEmpty())
            continue;
        const qsizetype dash = piece.indexOf(u'-');
        // In 64 bits: a saturated number added to the row's first ID cannot wrap.
        if (dash < 0) {
            const qint64 id = first + leadingNumber(piece);
            if (id <= last)
                out.push_back({int(id), int(id)});
        } else {
            const qint64 lo = first + leadingNumber(piece.left(dash));
            // With first 100 and last 110: "[3-20]" gives 103..110, while "[8-2]" and "[20-30]"
            // give nothing.
            const qint64 hi = std::min<qint64>(first + leadingNumber(piece.mid(dash + 1)), last);
            if (lo <= last && hi >= lo)
                out.push_back({int(lo), int(hi)});
        }
    }
    return out;
}

QuickSetup::Result QuickSetup::submit(const QList<Row> &rows, const QList<Input> &inputs)
{
    Result result;
    QStringList normalised;
    bool faulty = false;
    // Every row is checked before anything is written, so each faulty row gets its own message.
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const Row &row = rows[i];
        const Input in = inputs.value(i);
        const QString t = normalise(in.text);
        normalised << t;
        if (in.ticked && t.size() <= 2) {
            Seams::prompter().message(QStringLiteral("出错！未设置[") + row.name +
                                          QStringLiteral("]的范围！(你可以自己设置，也可以点击下面的还原为默认值按钮)"),
                                      PromptIcon::Critical);
            faulty = true;
        }
        if (!legalText(t)) {
            Seams::prompter().message(
                QStringLiteral("出错！你设置的[") + row.name +
                    QStringLiteral("]的范围包含非法字符！(只允许‘0123456789[]-’中的字符，如：[1-5]或者[5]是合法的)"),
                PromptIcon::Critical);
            faulty = true;
        }
    }
    // The loop works on copies, so normalised stays unjoined for parse: "[1-5][8]" is shown as
    // "[1-5],[8]".
    auto shown = [&normalised] {
        QStringList texts;
        for (QString t : normalised)
            texts << t.replace(QStringLiteral("]["), QStringLiteral("],["));
        return texts;
    };
    if (faulty) {
        result.texts = normalised;
        return result;
    }

    try {
        Transaction tx(m_store.db());
        for (qsizetype i = 0; i < rows.size(); ++i) {
            const Row &row = rows[i];
            // A changed row is cleared over its whole span first, so a value no longer listed ends
            // at 0.
            if (!inputs.value(i).changed || row.last < row.first)
                continue;
            markIds(0, row.first, row.last);
            for (const IdRange &r : parse(normalised[i], row.first, row.last))
                markIds(1, r.first, r.last);
        }
        tx.commit();
    } catch (const AppError &e) {
        Seams::prompter().message(e.text(), PromptIcon::Critical);
        result.texts = shown();
        return result;
    }
    result.ok = true;
    result.texts = shown();
    Seams::prompter().message(QStringLiteral("条件设置完成！"), PromptIcon::Information);
    return result;
}
