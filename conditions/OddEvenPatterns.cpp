/*
 * Keeps the odd/even exclusion rows in the condition store. Row 0 is rewritten from the parity of
 * a stored draw, rows 1..5 take the user's cell choices, and row r is switched by condition 70 +
 * r. loadPaiCuPanel rewrites row 0 before it reads all six rows, so the panel shows the fresh
 * pattern.
 */
#include "conditions/OddEvenPatterns.h"

#include "conditions/ConditionTexts.h"
#include "store/IssueQueries.h"
#include "store/Sql.h"

#include <QSqlQuery>

OddEvenPatterns::OddEvenPatterns(ConditionStore &store) : m_store(store) {}

std::optional<QString> OddEvenPatterns::setDanShuangLastDraw(qint32 issue)
{
    QSqlQuery q = Sql::exec(m_store.db(),
                            QStringLiteral("SELECT 号码1,号码2,号码3,号码4,号码5 FROM 历史记录 WHERE 期号=?"), {issue});
    if (!q.next())
        return std::nullopt;
    std::vector<int> parities;
    for (int k = 0; k < kPositions; ++k)
        parities.push_back(q.value(k).toInt() % 2 != 0 ? 1 : 0);
    const IdRange row0 = IdMap::patternRow(0);
    // Positions 5001..5005 are written together; row 0's switch is left as stored.
    Transaction tx(m_store.db());
    for (int k = 0; k < kPositions; ++k)
        m_store.writeValue(row0.first + k, parities[size_t(k)]);
    tx.commit();
    return ConditionTexts::danShuangText(parities);
}

OddEvenPatterns::Panel OddEvenPatterns::loadPaiCuPanel()
{
    Panel p;
    const qint32 latest = IssueQueries(m_store.db()).getMaxQiHao();
    // Row 0 is refreshed only when getMaxQiHao reports an issue above 0; otherwise lastDraw stays
    // none.
    if (latest > 0)
        p.lastDraw = setDanShuangLastDraw(latest);
    for (int r = 0; r < kRows; ++r) {
        Row &row = p.rows[size_t(r)];
        row.inUse = m_store.isInUse(IdMap::patternCondition(r));
        const IdRange ids = IdMap::patternRow(r);
        const ValueBlock block = m_store.valueBlock(ids.first, ids.last);
        for (int j = 0; j < kPositions; ++j)
            row.values[size_t(j)] = block.slot(block.firstSlot() + j);
    }
    return p;
}

QString OddEvenPatterns::cellText(int value) { return ConditionTexts::danShuangCell(value); }

std::optional<int> OddEvenPatterns::cellValue(const QString &text)
{
    // The text is looked up through cellText, so reading and showing a cell use the same three
    // texts.
    for (int v = 0; v <= 2; ++v)
        if (text == cellText(v))
            return v;
    return std::nullopt;
}

bool OddEvenPatterns::storeCell(int index, const QString &text)
{
    // The index splits into row and position; 23 is row 2, position 3, stored at ID 5023 inside
    // patternRow(2) = 5021..5025.
    const int row = index / 10, position = index % 10;
    const std::optional<int> value = cellValue(text);
    // Row 0 follows the latest draw; the user's rows are 1..5.
    if (!value || row < 1 || row >= kRows || position < 1 || position > kPositions)
        return false;
    Transaction tx(m_store.db());
    m_store.writeValue(5000 + index, *value);
    // Choosing any cell switches its row on.
    m_store.writeUse(IdMap::patternCondition(row), 1);
    tx.commit();
    return true;
}

void OddEvenPatterns::storeRowUse(int row, bool on) { m_store.writeUse(IdMap::patternCondition(row), on ? 1 : 0); }
