// The expansion of the picks into the candidate combinations of an issue.
#include "filter/FilterRunSession.h"

#include "store/AppState.h"
#include "store/Seams.h"

using TextHelpers::toFullWidthDigits;

namespace {
struct Picks {
    std::vector<int> picked;  // ascending
    std::array<int, 12> bank{};
    int banks = 0;
    qint64 total() const { return ConditionStore::comboTotal(int(picked.size()) - banks, banks); }
};

Picks readPicks(const ConditionStore &store)
{
    // Only the numbers of this game count, bank numbers included, and only
    // the pick states the pick tip counts and the buttons show.
    const ValueBlock block = store.valueBlock(1, IdMap::kGameNumbers);
    Picks p;
    for (int n = 1; n <= IdMap::kGameNumbers; ++n) {
        const int v = block.slot(n);
        if (v == ConditionStore::kTuoMa || v == ConditionStore::kDanMa)
            p.picked.push_back(n);
        if (v == ConditionStore::kDanMa) {
            p.bank[size_t(n)] = 1;
            ++p.banks;
        }
    }
    return p;
}
}  // namespace

bool FilterRun::checkChoseNumber(bool showMessage)
{
    emit pickTipChanged(store().showChoseNumberTip());
    const bool ok = readPicks(store()).total() > 0;
    if (!ok) {
        if (showMessage)
            Seams::prompter().message(QStringLiteral("号码还没有选取,或者已选的号码个数太少!请先选取号码！"),
                                      PromptIcon::Information, PromptButtons::Ok);
        emit picksWanted();
    }
    return ok;
}

FilterRun::Expansion FilterRun::initChoseNumber(qint32 issue)
{
    if (issue < 1)
        return {};
    OperationGuard guard(m_state.operations.lock(), QStringLiteral("initChoseNumber"), true);
    // A stop pressed during an earlier operation does not end this one.
    m_state.UserStop = false;
    if (!checkChoseNumber(true))
        return {};
    emit betListWriting(true);

    Outcome outcome;
    int count = 0;
    try {
        const Picks picks = readPicks(store());
        // The rows of other issues go first, so the new IDs follow the
        // largest ID of this issue's rows (1 up on a table holding no other).
        const qint64 lastId = CombinationTable::maxId(db(), issue);
        count = CombinationTable::countIssue(db(), issue);
        bool replace = false;
        if (count > 0) {
            const PromptAnswer a = Seams::prompter().message(
                QStringLiteral("该期数已有记录存在日志表中!要删除它吗？\r\n按'是',删除它;按'否'保留它!"),
                PromptIcon::Information, PromptButtons::YesNo, QStringLiteral("信息提示"));
            // Either button expands (and drops the other issues' rows): a
            // question left without an answer expands nothing.
            if (a != PromptAnswer::Yes && a != PromptAnswer::No) {
                emit betListWriting(false);
                return {};
            }
            if (a == PromptAnswer::Yes) {
                Seams::events().pump();
                replace = true;
                count = 0;
            }
        }

        std::vector<BetRow> rows;
        rows.reserve(size_t(picks.total()));
        {
            BusyScope busy(m_busy, int(picks.total()));
            const std::vector<int> &p = picks.picked;
            const size_t n = p.size();
            qint64 id = lastId;
            qint32 seq = 1;
            bool stop = false;
            for (size_t a = 0; a < n && !stop; ++a)
                for (size_t b = a + 1; b < n && !stop; ++b)
                    for (size_t c = b + 1; c < n && !stop; ++c)
                        for (size_t d = c + 1; d < n && !stop; ++d)
                            for (size_t e = d + 1; e < n && !stop; ++e) {
                                const auto &bank = picks.bank;
                                if (bank[size_t(p[a])] + bank[size_t(p[b])] + bank[size_t(p[c])] + bank[size_t(p[d])] +
                                        bank[size_t(p[e])] >=
                                    picks.banks) {
                                    Seams::events().pump();
                                    BetRow r;
                                    r.id = ++id;
                                    r.seq = seq++;
                                    r.setStored({p[a], p[b], p[c], p[d], p[e]});
                                    rows.push_back(r);
                                    ++count;
                                }
                                m_busy.setValue(count);
                                stop = m_state.UserStop;
                            }
            // All rows in one transaction: a row that cannot be stored leaves
            // the table as it was.
            Transaction tx(db());
            CombinationTable::deleteOtherIssues(db(), issue);
            if (replace)
                CombinationTable::deleteIssue(db(), issue);
            CombinationTable::insertRows(db(), issue, rows);
            tx.commit();
        }
        // A stop keeps the rows made before it and says nothing.
        if (m_state.UserStop) {
            outcome = Outcome::stopped();
        } else {
            const QString text = toFullWidthDigits(QStringLiteral("初始化选号完成!共 ") + QString::number(count) +
                                                   QStringLiteral(" 注！"));
            Seams::prompter().message(text, PromptIcon::Information, PromptButtons::Ok);
            emit betListChanged(std::nullopt);
            m_log.addChaoZuoTip(OperationLog::kCrLf + text, false);
        }
    } catch (const AppError &e) {
        m_busy.reset();
        showError(e.text());
        // Said already.
        outcome = Outcome::failed();
        count = 0;
    }
    m_state.UserStop = false;
    emit betListWriting(false);
    return {outcome, count};
}
