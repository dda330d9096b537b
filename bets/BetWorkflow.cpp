#include "bets/BetWorkflow.h"

#include "bets/BetCheck.h"
#include "bets/BetListRows.h"
#include "bets/BetScoring.h"
#include "bets/BetTextFiles.h"
#include "filter/CombinationTable.h"
#include "filter/FilterRun.h"
#include "filter/OperationLog.h"
#include "store/AppState.h"
#include "store/DrawLineRule.h"
#include "store/Errors.h"
#include "store/HistoryTextFiles.h"
#include "store/IssueInput.h"
#include "store/IssueQueries.h"
#include "store/IssueQuestion.h"
#include "store/LongWrite.h"
#include "store/OperationLock.h"
#include "store/Progress.h"
#include "store/Seams.h"
#include "store/Sql.h"
#include "store/TextHelpers.h"

#include <QScopeGuard>

using TextHelpers::toFullWidthDigits;

namespace {

const QString kCrLf2 = QStringLiteral("\r\n\r\n");

}  // namespace

BetWorkflow::BetWorkflow(AppState &state, BetsView &view, OperationLog &log, FilterRun &run)
    : m_state(state), m_view(view), m_log(log), m_run(run)
{
}

qint32 BetWorkflow::readAnswer(const QString &answer)
{
    // Nine digits at most: always a 32-bit number.
    return qint32(DrawLineRule::leadingNumber(QStringLiteral("0") + BetText::trimBlanks(answer).left(9)));
}

QString BetWorkflow::expandPrompt()
{
    return QStringLiteral("请输入你要过滤或者要核对的期号：\r\n\r\n[注意,期号只能是") + IssueInput::acceptedText() +
           QStringLiteral("！]");
}

QString BetWorkflow::LabelRongcuoTip()
{
    return QStringLiteral("我们经常设置很多条件来过滤号码，如果有时候仅仅因为其中极个别的条件错了就错失中奖机会，是不是很可惜呢！") +
           kCrLf2 + QStringLiteral("现在好了，你可以通过容错设置来解决这个问题！") + kCrLf2 +
           QStringLiteral("所谓容错值就是，你设置了那么多过滤条件，如果只错了n个及n个以下的条件时仍然可以中奖。") + kCrLf2 +
           QStringLiteral("这里的n就是容错值。") + kCrLf2 +
           QStringLiteral("[注，历史数据过滤、定位过滤这两个条件不参加容错过滤]") + kCrLf2 + QStringLiteral("请输入容错值：");
}

void BetWorkflow::appendLog(const QString &entry)
{
    m_log.append(entry);
    m_log.moveCaretToEnd();
}

QString BetWorkflow::exportPath() const { return m_state.paths.inDataDir(HistoryTextFiles::exportFileName()); }

qint32 BetWorkflow::gridIssueDefault()
{
    const IssueReading grid = IssueInput::read(m_view.currentGridIssueText());
    return grid.isIssue() ? grid.issue : IssueQueries().getUpcomingQiHao();
}

std::optional<qint32> BetWorkflow::askIssue(const QString &prompt, qint32 offered)
{
    // An issue that is not the one typed would put the bets under another
    // issue: it is refused, never cut to fit.
    return IssueQuestion::ask(prompt, QString(), offered);
}

void BetWorkflow::cmmTouZhu_Click(int index)
{
    // The menu reaches the same actions, and the lock keeps them from running
    // beside each other or beside another long operation.
    OperationGuard guard(m_state.operations.lock(), QStringLiteral("cmmTouZhu_Click"));
    if (!guard)
        return;
    m_view.setButtonsEnabled(false);
    // Put back when the action ends, also through an error.
    const auto restore = qScopeGuard([this] {
        m_view.busy().finish();
        m_view.busyWithStop().finish();
        m_run.busy().reset();
        m_view.setButtonsEnabled(true);
        m_state.UserStop = false;
    });
    try {
        runAction(index);
    } catch (const AppError &e) {
        Seams::prompter().message(e.text(), PromptIcon::Critical);
    } catch (const std::exception &e) {
        Seams::prompter().message(QString::fromLocal8Bit(e.what()), PromptIcon::Critical);
    }
}

void BetWorkflow::runAction(int index)
{
    Prompter &ask = Seams::prompter();
    switch (index) {
    case 0: {
        const auto issue = askIssue(expandPrompt(), IssueQueries().getUpcomingQiHao());
        // Without an issue there is nothing to expand, and the list stays.
        if (!issue)
            return;
        emit betListWriting(true);
        // However the expansion ends, its write of the list is over.
        const auto writeOver = qScopeGuard([this] { emit betListWriting(false); });
        if (!deleteRiZhi(0))
            return;
        m_run.initChoseNumber(*issue);
        break;
    }
    case 1: {
        // Without an issue nothing is run and the tolerance stays.
        const auto issue = askIssue(QStringLiteral("要过滤哪期的号码 ？"), gridIssueDefault());
        if (!issue)
            return;
        const int n = m_run.getUsedTiaoJianCount();
        bool cancelled = false;
        const QString tolerance = ask.input(LabelRongcuoTip() + kCrLf2 + QStringLiteral("（范围在 0-") +
                                                QString::number(n - 1) +
                                                QStringLiteral("之间，建议在２以内，推荐设为０）"),
                                            QStringLiteral("过滤条件容错设置"), QStringLiteral("0"), &cancelled);
        // A box left by 取消, Escape, its close box or the session's end runs
        // nothing: the run would remove bets nobody agreed to remove.
        if (cancelled)
            return;
        m_state.GuoLuRongCuo = readAnswer(tolerance);
        m_run.runGuoLuShuoSui(*issue);
        break;
    }
    case 2: {
        const auto issue = askIssue(QStringLiteral("要精选哪期的号码 ？"), gridIssueDefault());
        if (!issue)
            return;
        const qint64 topN = readAnswer(ask.input(QStringLiteral("要精选出多少注 ？"), QString(), QStringLiteral("5")));
        if (topN > 0)
            haoMaFenXi(*issue, topN);
        break;
    }
    case 3:
        if (exportRiZhiNotepad() == 0)
            ask.message(QStringLiteral("表格中没有该期的号码！"));
        break;
    case 4: {
        const QString path = showFileDialog(QStringLiteral("open"), QStringLiteral("导入投注号码"), QStringLiteral("txt"),
                                            QStringLiteral("文本文件"), QString());
        if (path.isEmpty())
            return;
        // A file that gave no bet, or a stopped import, has been said
        // already; a cancelled one says nothing.
        const std::optional<int> n = importRiZhiFile(path);
        if (!n)
            return;
        QString text = QStringLiteral("数据导入完成，共导入：") + toFullWidthDigits(*n) + QStringLiteral(" 注！");
        // Lines refused for their issue are said, like the draw import says them.
        if (m_importOutOfRange > 0)
            text += QStringLiteral("\r\n") + HistoryTextFiles::outOfRangeText(m_importOutOfRange);
        if (!m_state.SessionEnding)
            ask.message(text, PromptIcon::Information);
        appendLog(text);
        // Only the import that stored the rows knows how many the list has.
        refreshGrid(m_importTotal);
        break;
    }
    case 5:
        if (ask.message(QStringLiteral("确认要删除全部记录吗？"), PromptIcon::Information, PromptButtons::OkCancel) ==
            PromptAnswer::Ok) {
            if (deleteRiZhi(0) && !m_state.SessionEnding)
                ask.message(QStringLiteral("删除记录完成！"), PromptIcon::Information);
        }
        break;
    case 6: {
        const auto issue = askIssue(QStringLiteral("您要核对哪期的数据?"), gridIssueDefault());
        if (!issue)
            return;
        if (checkRiZhiKaiJiang(*issue) != 0 && !m_state.SessionEnding)
            ask.message(QStringLiteral("开奖核对完成,结果请查看右边的操作提示！"), PromptIcon::Information);
        break;
    }
    default:
        break;
    }
}

bool BetWorkflow::deleteRiZhi(qint32 issue)
{
    QSqlDatabase db = Sql::mainDb();
    if (issue != 0) {
        CombinationTable::deleteIssue(db, issue);
    } else {
        Progress &busy = m_view.busyWithStop();
        showBusyAtOnce(busy);
        Outcome outcome = Outcome::stopped();
        try {
            // A write still ending beside the window goes first; a stop
            // meanwhile deletes nothing.
            if (LongWrite::waitForEarlierWrites([&busy] { return busy.stopRequested(); })) {
                // A stop drops what was deleted at once.
                LongWrite batch;
                outcome = BetListRows::deleteAll(batch, busy);
                if (outcome.isDone())
                    batch.commit();
                // A stopped batch is given up here, the display still up: the
                // rows are all back before the box says so.
            }
        } catch (const std::exception &) {
            // The batch was given up: every row is still there.
            busy.finish();
            appendLog(failedEntry(QStringLiteral("删除记录失败"), [&db] { return BetListRows::count(db); }));
            throw;
        }
        busy.finish();
        if (outcome.isStopped()) {
            sayStopped(deleteStoppedText());
            return false;
        }
    }
    if (issue == 0)
        emit betListChanged(0);
    else
        emit betListChanged(std::nullopt);
    appendLog(QStringLiteral("表格中号码全部删除已完成．"));
    return true;
}

QString BetWorkflow::failedEntry(const QString &what, const std::function<int()> &rows)
{
    QString entry = what + QStringLiteral(",表格未改动");
    try {
        return entry + QStringLiteral(",当前记录余：") + toFullWidthDigits(rows()) + QStringLiteral(" 注");
    } catch (const std::exception &) {
        // The box says why; the count is left out rather than guessed.
        return entry + QStringLiteral("．");
    }
}

void BetWorkflow::refreshGrid(std::optional<int> rows)
{
    emit betListChanged(rows);
}

void BetWorkflow::sayStopped(const QString &text)
{
    if (!m_state.SessionEnding)
        Seams::prompter().message(text, PromptIcon::Information);
}

void BetWorkflow::showBusyAtOnce(Progress &busy)
{
    // The display stands in place of the question just answered before the
    // first long statement: the question's box goes and the display shows.
    busy.start(0);
    Seams::events().pumpNow();
}

void BetWorkflow::haoMaFenXi(qint32 issue, qint64 topN)
{
    Prompter &ask = Seams::prompter();
    const QString before = m_log.text();
    Progress &busy = m_view.busyWithStop();
    showBusyAtOnce(busy);
    if (!CombinationTable::hasIssue(Sql::mainDb(), issue)) {
        busy.finish();
        ask.message(QStringLiteral("表中无第") + toFullWidthDigits(issue) + QStringLiteral(" 期的数据！"));
        return;
    }
    m_log.setText(before + kCrLf2 + QStringLiteral("[ 号码分析 ]分析正在进行中．．．"));
    m_log.moveCaretToEnd();
    BetScoring::Result r;
    try {
        r = BetScoring::haoMaFenXi(issue, topN, busy);
    } catch (const std::exception &) {
        // Its write was given up: the entry says so in place of the one
        // under way, as a stop's does, before the box says why.
        busy.finish();
        m_log.setText(before + kCrLf2 +
                      failedEntry(QStringLiteral("[ 号码分析 ] 精选号码失败"),
                                  [issue] { return BetListRows::countIssue(Sql::mainDb(), issue); }));
        m_log.moveCaretToEnd();
        throw;
    }
    // The list less the rows the run removed: no second count of it.
    const int rows = r.listRows - (r.outcome.isDone() ? r.rows - r.kept : 0);
    busy.finish();
    if (r.outcome.isDone()) {
        m_log.setText(before + kCrLf2 + QStringLiteral("[ 号码分析 ] 完 成 "));
        if (!m_state.SessionEnding)
            ask.message(QStringLiteral("精选号码完成！"));
    } else {
        // A stop leaves every row as it was.
        m_log.setText(before + kCrLf2 + QStringLiteral("[ 号码分析 ] 用户中止,表格未改动,当前记录余：") +
                      toFullWidthDigits(r.kept) + QStringLiteral(" 注"));
        if (!m_state.SessionEnding)
            ask.message(keepBestStoppedText());
    }
    m_log.moveCaretToEnd();
    refreshGrid(rows);
    m_state.UserStop = false;
}

int BetWorkflow::exportRiZhiNotepad()
{
    const std::optional<BetExportOptions> options = m_view.askExportOptions(gridIssueDefault());
    if (!options)
        return -1;
    const QString path = exportPath();
    const BetExport exported = BetTextFiles::exportRiZhi(*options, path, m_view.busy());
    // Ended by the end of the session: the exit follows, nothing is said.
    if (exported.outcome.isStopped())
        return -1;
    appendLog(QStringLiteral("号码导出完成．"));
    if (exported.bets > 0)
        m_view.showExportedFile(path);
    return exported.bets;
}

std::optional<int> BetWorkflow::importRiZhiFile(const QString &path)
{
    m_importOutOfRange = 0;
    m_importTotal.reset();
    const std::optional<BetImportOptions> options = m_view.askImportOptions();
    if (!options) {
        // Nothing was imported and nothing is said; the grid counts the rows itself.
        refreshGrid(std::nullopt);
        return std::nullopt;
    }
    // The file is read before anything is asked or changed: a file that
    // cannot be read, or that gives no bet, leaves the list as it was.
    Progress &busy = m_view.busyWithStop();
    BetFileReport report;
    BetList bets = BetTextFiles::readBets(path, options->layout, busy, &report);
    const auto letGoBets = qScopeGuard([&bets] { bets.letGo(); });
    busy.finish();
    m_importOutOfRange = report.issueOutOfRange;
    if (report.outcome.isStopped()) {
        sayStopped(importStoppedText());
        return std::nullopt;
    }
    if (bets.empty())
        throw AppError(noBetText(path, options->layout, report));
    bool keepOld = true;
    const bool hadRows = BetListRows::any(Sql::mainDb());
    if (hadRows) {
        const PromptAnswer keep = Seams::prompter().message(QStringLiteral("表格中原有的数据要保留吗？"),
                                                            PromptIcon::Information, PromptButtons::YesNo);
        // 否 deletes the list: a question left without an answer imports
        // nothing and keeps it, as a cancelled option window does.
        if (keep != PromptAnswer::Yes && keep != PromptAnswer::No) {
            refreshGrid(std::nullopt);
            return std::nullopt;
        }
        keepOld = keep == PromptAnswer::Yes;
    }
    showBusyAtOnce(busy);
    // The rows kept are counted under the display, for the grid.
    const int oldRows = hadRows && keepOld ? BetListRows::count(Sql::mainDb()) : 0;
    const Outcome stored = BetTextFiles::storeBets(bets, *options, keepOld, busy);
    busy.finish();
    if (stored.isStopped()) {
        sayStopped(importStoppedText());
        return std::nullopt;
    }
    const int n = int(bets.size());
    m_importTotal = oldRows + n;
    // The old rows went in the same batch; the caller refreshes the grid once.
    if (!keepOld)
        appendLog(QStringLiteral("表格中号码全部删除已完成．"));
    return n;
}

QString BetWorkflow::importStoppedText() { return QStringLiteral("号码导入已中止，没有导入任何号码，表格中的号码保持原样！"); }

QString BetWorkflow::deleteStoppedText() { return QStringLiteral("删除记录已中止，没有删除任何号码，表格中的号码保持原样！"); }

QString BetWorkflow::keepBestStoppedText() { return QStringLiteral("精选号码已中止，没有删除任何号码！"); }

QString BetWorkflow::noBetText(const QString &path, BetLayout layout, const BetFileReport &report)
{
    QString why;
    if (report.lines == 0) {
        why = QStringLiteral("文件是空的");
    } else {
        static const char *const kLayouts[] = {"只有号码", "期号＋号码", "序号＋号码"};
        why = QStringLiteral("没有一行是“%1”格式的投注号码（每行五个1至11之间各不相同的号码，用空格或逗号分开）")
                  .arg(QString::fromUtf8(kLayouts[int(layout)]));
    }
    QString text = QStringLiteral("文件中没有可导入的号码，没有导入任何数据！\r\n") + path + QStringLiteral("\r\n原因：") + why +
                   QStringLiteral("。");
    if (report.issueOutOfRange > 0)
        text += QStringLiteral("\r\n") + HistoryTextFiles::outOfRangeText(report.issueOutOfRange);
    return text;
}

int BetWorkflow::checkRiZhiKaiJiang(qint32 issue)
{
    Progress &busy = m_view.busyWithStop();
    showBusyAtOnce(busy);
    BetCheckResult r;
    try {
        r = BetCheck::checkRiZhiKaiJiang(issue, busy);
    } catch (const std::exception &) {
        // Nothing of it was written: the entry says so before the box says why.
        busy.finish();
        appendLog(failedEntry(QStringLiteral("开奖核对失败"),
                              [issue] { return BetListRows::countIssue(Sql::mainDb(), issue); }));
        throw;
    }
    // As many rows as before: no second count of them.
    const std::optional<int> rows = r.outcome.isDone() ? std::optional<int>(r.listRows) : std::nullopt;
    busy.finish();
    if (r.outcome.isStopped()) {
        sayStopped(QStringLiteral("开奖核对已中止，没有写入任何核对结果！"));
        return 0;
    }
    if (r.outcome.isFailed()) {
        Seams::prompter().message(r.outcome.failure(), PromptIcon::Information, PromptButtons::Ok,
                                  BetCheck::errorTitle());
        return 0;
    }
    appendLog(BetCheck::logEntry(r));
    refreshGrid(rows);
    m_view.showDrawnBalls(issue, r.drawn);
    return r.best;
}
