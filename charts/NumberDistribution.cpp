/*
 * Builds and edits the 号码分布 table. rebuild reads the window's draws first. In one transaction it
 * then deletes every row, inserts one row per draw, and appends the pick row from the stored
 * picks. pickNumberByMouse toggles one pick-row cell and its condition value together in a single
 * transaction. RebuildFold runs a rebuild requested while events are pumped after the current one,
 * not inside it.
 */
#include "charts/NumberDistribution.h"

#include "conditions/ConditionStore.h"
#include "store/SqliteStatement.h"
#include "store/IssueQueries.h"
#include "store/Seams.h"

#include <QSqlQuery>

namespace {

constexpr int kNumbers = 11;
// Columns of the table beyond the game's numbers (a two-zone layout); never written.
constexpr int kLastColumn = 15;

struct WindowDraw {
    qint32 issue;
    std::array<int, 5> numbers;
};

}  // namespace

// Two digits with a leading zero: 3 gives "03", 12 gives "12".
QString NumberDistribution::column(int number) { return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')); }

// 1 gives "A" (code 65), and 11 gives "K".
QString NumberDistribution::hitLetter(int number) { return QString(QChar(64 + number)); }

QString NumberDistribution::pickCell(int value)
{
    switch (value) {
    case ConditionStore::kTuoMa:
        return QStringLiteral("*");
    case ConditionStore::kDanMa:
        return QStringLiteral("+");
    case ConditionStore::kNoPick:
        // An empty string is bound as empty text, while the null QString below is bound as Null by
        // bindCell.
        return QStringLiteral("");
    default:
        return QString();
    }
}

NumberDistribution::NumberDistribution(AppState &state, QSqlDatabase db) : m_state(state), m_db(std::move(db)) {}

NumberDistribution::Result NumberDistribution::rebuild(qint32 lastIssue, int windowSize, Progress &progress)
{
    Result result;
    if (lastIssue < 1)
        return result;

    const IssueQueries issues(m_db);
    const qint32 firstIssue = issues.getQiHao_Back(lastIssue, windowSize);

    // Only the window's draws are read.
    std::vector<WindowDraw> draws;
    {
        SqliteStatement read(m_db, QStringLiteral("SELECT 期号,号码1,号码2,号码3,号码4,号码5 FROM 历史记录 "
                                                  "WHERE 期号>=? AND 期号<=? ORDER BY 期号 ASC"));
        read.bindInt(1, firstIssue);
        read.bindInt(2, lastIssue);
        while (read.step()) {
            WindowDraw d{qint32(read.columnInt(0)), {}};
            for (int j = 0; j < 5; ++j)
                d.numbers[size_t(j)] = int(read.columnInt(j + 1));
            draws.push_back(d);
        }
    }

    // The delete and every insert share this transaction, so an exception before the commit leaves
    // the old rows.
    Transaction tx(m_db);
    Sql::exec(m_db, QStringLiteral("DELETE FROM 号码分布"));
    if (draws.empty()) {
        tx.commit();
        result.outcome = Outcome::EmptyWindow;
        return result;
    }

    // This is made only after the empty-window return, so that case shows no progress.
    ProgressShown shown(progress, int(draws.size()));
    QString insertSql = QStringLiteral("INSERT INTO 号码分布 (期号");
    for (int n = 1; n <= kNumbers; ++n)
        insertSql += QLatin1Char(',') + Sql::ident(column(n));
    // One placeholder for 期号 and eleven for the numbers: twelve in all.
    insertSql += QStringLiteral(") VALUES (?") + QStringLiteral(",?").repeated(kNumbers) + QLatin1Char(')');
    SqliteStatement insert(m_db, insertSql);

    result.rows.reserve(draws.size() + 1);
    // The parameter is n + 1 because parameter 1 is the issue.
    auto bindCell = [&insert](int n, const QString &text, const QByteArray &bytes) {
        if (text.isNull())
            insert.bindNull(n + 1);
        else
            insert.bindStaticText(n + 1, bytes.constData(), int(bytes.size()));
    };
    auto storeRow = [&](DistributionRow &&row) {
        // Every row rebinds all twelve parameters before this, so nothing left bound after reset
        // carries over.
        insert.step();
        insert.reset();
        result.rows.push_back(std::move(row));
    };

    // The cell texts, made once and shared by every cell that shows them:
    // the counts 1..window size and the letters of the numbers.
    std::vector<QString> countText(draws.size() + 1);
    std::vector<QByteArray> countBytes(draws.size() + 1);
    // Index c holds the text of c. The largest count is the number of draws, reached by a number
    // absent from the whole window.
    for (size_t c = 1; c < countText.size(); ++c) {
        countText[c] = QString::number(c);
        countBytes[c] = countText[c].toLatin1();
    }
    std::array<QString, kNumbers + 1> letterText;
    std::array<QByteArray, kNumbers + 1> letterBytes;
    for (int n = 1; n <= kNumbers; ++n) {
        letterText[size_t(n)] = hitLetter(n);
        letterBytes[size_t(n)] = letterText[size_t(n)].toLatin1();
    }

    // Draws since each number last came; every build counts afresh.
    std::array<int, kNumbers + 1> since{};
    int done = 0;
    for (const WindowDraw &d : draws) {
        std::array<bool, kNumbers + 1> hit{};
        // A stored number outside 1..11 has no column: it is passed over.
        for (int n : d.numbers)
            if (n >= 1 && n <= kNumbers)
                hit[size_t(n)] = true;
        DistributionRow row;
        row.issue = d.issue;
        insert.bindInt(1, d.issue);
        for (int n = 1; n <= kNumbers; ++n) {
            // This is incremented for every number before the hit test. A number drawn in the
            // previous draw shows 1, one absent from the first three draws shows 1, 2, 3, and a
            // hit resets it to 0.
            const size_t c = size_t(++since[size_t(n)]);
            if (hit[size_t(n)]) {
                since[size_t(n)] = 0;
                row.cells[size_t(n)] = letterText[size_t(n)];
                bindCell(n, letterText[size_t(n)], letterBytes[size_t(n)]);
            } else {
                row.cells[size_t(n)] = countText[c];
                bindCell(n, countText[c], countBytes[c]);
            }
        }
        storeRow(std::move(row));
        progress.setValue(++done);
        Seams::events().pump();
    }

    ConditionStore(m_state, m_db).loadTiaoJianValues(1, kNumbers);
    DistributionRow pick;
    pick.issue = issues.getUpcomingQiHao();
    insert.bindInt(1, pick.issue);
    std::array<QByteArray, kNumbers + 1> pickBytes;
    for (int n = 1; n <= kNumbers; ++n) {
        pick.cells[size_t(n)] = pickCell(m_state.TiaoJianValue[size_t(n)]);
        pickBytes[size_t(n)] = pick.cells[size_t(n)].toUtf8();
        bindCell(n, pick.cells[size_t(n)], pickBytes[size_t(n)]);
    }
    storeRow(std::move(pick));

    tx.commit();
    result.outcome = Outcome::Built;
    return result;
}

std::optional<bool> NumberDistribution::cellIsEmpty(const QString &cellColumn, qint32 issue) const
{
    const QString sql = QStringLiteral("SELECT %1 FROM 号码分布 WHERE 期号=?").arg(cellColumn);
    try {
        SqliteStatement st(m_db, sql);
        st.bindInt(1, issue);
        if (!st.step())
            return std::nullopt;
        // Empty as text exactly when QVariant::toString() would be.
        return st.columnBytes(0) == 0;
    } catch (const DbError &) {
        // Said below, in the words of every other query.
    }
    // This is reached only when the prepared read threw DbError; the same query runs again through
    // Sql::exec, and its failure is the one reported.
    QSqlQuery q = Sql::exec(m_db, sql, {issue});
    if (!q.next())
        return std::nullopt;
    return q.value(0).toString().isEmpty();
}

std::optional<NumberDistribution::PickChange> NumberDistribution::pickNumberByMouse(int column, qint32 rowIssue,
                                                                                     bool leftButton)
{
    // The issue column and anything past the table's number columns pick nothing.
    if (column < 1 || column > kLastColumn)
        return std::nullopt;
    // Only the pick row, which belongs to the coming issue, takes clicks.
    const qint32 coming = IssueQueries(m_db).getUpcomingQiHao();
    if (rowIssue != coming)
        return std::nullopt;
    const QString cellColumn = Sql::ident(NumberDistribution::column(column));
    const std::optional<bool> wasEmpty = cellIsEmpty(cellColumn, coming);
    // When the coming issue has no row, nothing changes and nothing is written.
    if (!wasEmpty)
        return std::nullopt;

    PickChange change;
    change.column = column;
    // An empty cell is picked by button; any text, "*" or "+", is unpicked.
    if (*wasEmpty) {
        change.value = leftButton ? ConditionStore::kTuoMa : ConditionStore::kDanMa;
        change.cell = pickCell(change.value);
    } else {
        change.value = ConditionStore::kNoPick;
        change.cell = pickCell(change.value);
    }
    // Columns 1..11 keep their own ID, and 12..15 map to 101..104: column 13 gives 100 + 13 - 11 =
    // 102.
    const int id = column <= kNumbers ? column : 100 + column - kNumbers;

    {
        Transaction tx(m_db);
        // Throwing before the commit leaves both the pick and the cell unchanged.
        if (!ConditionStore(m_state, m_db).writeValue(id, change.value))
            throw AppError(QStringLiteral("过滤条件中没有 ID 为 %1 的记录，选号未能保存。").arg(id));
        Sql::exec(m_db, QStringLiteral("UPDATE 号码分布 SET %1=? WHERE 期号=?").arg(cellColumn), {change.cell, coming});
        tx.commit();
    }
    return change;
}

void RebuildFold::request(Request request, const std::function<void(const Request &)> &build)
{
    // A nested call only records the request. A later nested one keeps the same pending slot,
    // takes the new issue and ORs the tip flag.
    if (m_running) {
        if (m_pending) {
            m_pending->lastIssue = request.lastIssue;
            m_pending->showTip = m_pending->showTip || request.showTip;
        } else {
            m_pending = request;
        }
        return;
    }
    // The guard clears both flags on any exit, so a throwing build drops the pending request and
    // leaves the fold ready.
    struct Running {
        RebuildFold &fold;
        explicit Running(RebuildFold &f) : fold(f) { fold.m_running = true; }
        ~Running()
        {
            fold.m_running = false;
            fold.m_pending.reset();
        }
    } running(*this);
    std::optional<Request> next = request;
    while (next) {
        const Request current = *next;
        // This is cleared before each build so that only requests made during it run next.
        // Requests for issues 5 and then 7 during one build give a single further build for 7.
        m_pending.reset();
        build(current);
        next = m_pending;
    }
}
