#include "store/HistoryTextFiles.h"

#include "store/ChosenFile.h"
#include "store/DrawTextFormat.h"
#include "store/ExportFile.h"
#include "store/Gbk.h"
#include "store/HistoryStore.h"
#include "store/HistoryView.h"
#include "store/IssueQueries.h"
#include "store/MainServices.h"
#include "store/Progress.h"
#include "store/Seams.h"
#include "store/Sql.h"

#include <QFile>
#include <QSqlQuery>

#include <algorithm>
#include <limits>
#include <optional>

HistoryTextFiles::HistoryTextFiles(AppPaths paths, MainServices &services, HistoryView &view, Progress &progress)
    : m_paths(std::move(paths)), m_services(services), m_view(view), m_progress(progress)
{
}

int HistoryTextFiles::exportHistoryText(const QString &fileName)
{
    const QString path = exportPath(fileName);
    QSqlDatabase db = Sql::mainDb();
    const int rows = Sql::scalar(db, QStringLiteral("SELECT count(*) FROM 历史记录")).toInt();
    QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 期号,号码1,号码2,号码3,号码4,号码5 FROM 历史记录 ORDER BY 期号 ASC"));

    m_progress.start(rows);
    QByteArray text;
    int done = 0;
    while (q.next()) {
        ++done;
        const std::array<int, 5> numbers{q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                                         q.value(4).toInt(), q.value(5).toInt()};
        text += Gbk::encode(DrawTextFormat::exportLine(q.value(0).toInt(), numbers));
        text += "\r\n";
        m_progress.setValue(done);
        Seams::events().pump();
    }
    m_progress.finish();
    // Private, written beside the old file and put in its place at the end, so
    // a failed export never leaves half a file, nor writes through a link.
    if (!ExportFile::writeWhole(path, text)) {
        Seams::prompter().message(QStringLiteral("无法写入文件：") + path, PromptIcon::Critical);
        return 0;
    }
    return done;
}

namespace {

// The stop request came: the batch is given up.
struct Stopped {};

// The display of the file check: the progress frame with its stop shows only
// once the check has taken a short while (a usual file is checked before it
// could be seen), and then follows the bytes of both looks over the file.
// Events go through at the usual pace all along, and every call says whether
// the check may go on (no stop was asked for, by the stop button or the
// session's end).
class CheckDisplay {
public:
    static constexpr qint64 kShowAfterMs = 300;

    CheckDisplay(Progress &progress, qint64 total)
        : m_progress(progress), m_total(int(std::clamp<qint64>(total, 1, std::numeric_limits<int>::max()))),
          m_since(Seams::ticks().ms())
    {
    }
    ~CheckDisplay()
    {
        if (m_shown)
            m_progress.finish();
    }
    CheckDisplay(const CheckDisplay &) = delete;
    CheckDisplay &operator=(const CheckDisplay &) = delete;

    bool operator()(qint64 done)
    {
        if (!m_shown && Seams::ticks().ms() - m_since >= kShowAfterMs) {
            m_shown = true;
            m_progress.start(m_total);
        }
        if (m_shown)
            m_progress.setValue(int(std::clamp<qint64>(done, 0, m_total)));
        Seams::events().pump();
        m_stopped = m_stopped || m_progress.stopRequested();
        return !m_stopped;
    }
    bool stopped() const { return m_stopped; }

private:
    Progress &m_progress;
    int m_total;
    qint64 m_since;
    bool m_shown = false;
    bool m_stopped = false;
};

}  // namespace

std::optional<HistoryTextFiles::DrawFile> HistoryTextFiles::checkHistoryText(const QString &path, bool showMessages)
{
    Prompter &ask = Seams::prompter();
    const auto refuse = [&](const QString &why) {
        ask.message(ChosenFile::cannotReadText(path, why), PromptIcon::Critical);
        return std::nullopt;
    };
    TextFilePasses file;
    QString why;
    if (!file.open(path, kMaxFileBytes, &why))
        return refuse(why);
    int usable = 0;
    int outOfRange = 0;
    std::optional<QString> readFailed;
    bool stopped = false;
    {
        // Gone before anything is said about the file.
        const qint64 size = file.size();
        CheckDisplay display(m_progress, 2 * size);
        try {
            const TextFileLines::Survey &survey = file.survey([&](qint64 bytes) { return display(bytes); });
            // Read up to the first usable line: a file without one is no import.
            if (!display.stopped() && survey.lines > 0) {
                TextFileLines &lines = file.lines([&](qint64 bytes) { return display(size + bytes); });
                QString line;
                while (usable == 0 && lines.next(line)) {
                    bool tooLarge = false;
                    if (DrawTextFormat::parseImportLine(line, &tooLarge))
                        ++usable;
                    else if (tooLarge)
                        ++outOfRange;
                }
            }
        } catch (const TextFileLines::ReadFailed &e) {
            readFailed = e.why();
        }
        stopped = display.stopped();
    }
    // A stop (the button or the session's end) ends the check with nothing
    // said and nothing changed.
    if (stopped) {
        m_importStopped = true;
        return std::nullopt;
    }
    if (readFailed)
        return refuse(*readFailed);
    const DrawFile &checked = file.seen();
    if (checked.survey.lines == 0) {
        if (showMessages)
            ask.message(QStringLiteral("没有数据，无法导入！"));
        return std::nullopt;
    }
    if (usable == 0) {
        ask.message(QStringLiteral("导入失败，没有导入任何数据！\r\n") +
                        (outOfRange > 0 ? outOfRangeText(outOfRange) : noDrawLineText()),
                    PromptIcon::Critical);
        return std::nullopt;
    }
    return checked;
}

void HistoryTextFiles::importHistoryText(const DrawFile &checked, bool showMessages, bool clearFirst)
{
    m_importLines = 0;
    m_importStored = 0;
    m_importStopped = false;
    Prompter &ask = Seams::prompter();
    TextFilePasses file;
    QString why;
    if (!file.reopen(checked, kMaxFileBytes, &why)) {
        ask.message(ChosenFile::cannotReadText(checked.path, why), PromptIcon::Critical);
        return;
    }
    // The count of the check: the import reads the same file or nothing.
    const qint64 expected = checked.survey.lines;
    m_importLines = int(std::min<qint64>(expected, std::numeric_limits<int>::max()));

    const QDate today = IssueQueries::getToday();
    HistoryStore store;
    int done = 0;
    int stored = 0;
    int outOfRange = 0;
    QString firstError;
    const auto stopAsked = [this] {
        if (m_progress.stopRequested())
            throw Stopped{};
    };
    // Every way out that keeps nothing says so, and that the history is as it
    // was, once the batch has been rolled back (not while it holds the lock).
    std::optional<QString> failure;
    bool stopped = false;
    try {
        const ProgressShown shown(m_progress, m_importLines);
        stopAsked();
        // A file that is not the one checked goes no further.
        TextFileLines &lines = file.lines();
        // The clear, the draws, their indicators and the omission scratch are
        // kept together or not at all.
        Transaction batch(Sql::mainDb());
        if (clearFirst)
            store.deleteAllHistory();
        std::vector<Draw> pending;
        pending.reserve(size_t(HistoryStore::kRowsPerStatement));
        auto flush = [&] {
            stored += store.saveHistoryRecords(pending, today, &firstError);
            pending.clear();
        };
        QString line;
        while (lines.next(line)) {
            // A short line is passed over without moving the counter.
            if (line.size() >= DrawTextFormat::kMinImportLine) {
                bool tooLarge = false;
                if (const auto draw = DrawTextFormat::parseImportLine(line, &tooLarge)) {
                    pending.push_back(*draw);
                    if (pending.size() >= size_t(HistoryStore::kRowsPerStatement))
                        flush();
                } else if (tooLarge) {
                    ++outOfRange;
                }
                ++done;
                m_progress.setValue(done);
                Seams::events().pump();
            }
            stopAsked();
        }
        // Only the file as it was checked, read whole, is stored.
        file.passEnded();
        flush();
        // Every line is read: the counter shows its last count before the
        // long steps that follow, not where its throttle last left it.
        m_progress.showNow();
        if (stored == 0) {
            // Not one draw could be stored: that is no finished import.
            if (!firstError.isEmpty())
                failure = firstError;
            else if (outOfRange > 0)
                failure = outOfRangeText(outOfRange);
            else
                failure = noDrawLineText();
        } else {
            batch.ensureCommittable();
            // The pass over the whole history writes the omission scratch
            // columns of every draw with the indicators.
            m_services.calcImportedHistory(IssueQueries().getUpcomingQiHao(), true);
            stopAsked();
            // From here a stop could not undo the import any more.
            m_progress.setStopEnabled(false);
            batch.commit();
        }
    } catch (const Stopped &) {
        stopped = true;
    } catch (const TextFileLines::ReadFailed &e) {
        failure = QStringLiteral("无法读取文件：%1\r\n原因：%2。").arg(checked.path, e.why());
    } catch (const AppError &e) {
        failure = e.text();
    }
    if (stopped) {
        m_importStopped = true;
        // A session end stops the import too: the exit follows, without a box.
        if (!m_services.isSessionEnding())
            ask.message(stoppedText() + (clearFirst ? QStringLiteral("原有的历史数据没有改变。") : QString()),
                        PromptIcon::Information);
        return;
    }
    if (failure) {
        ask.message(QStringLiteral("导入失败，没有导入任何数据！") +
                        (clearFirst ? QStringLiteral("原有的历史数据没有改变。") : QString()) + QStringLiteral("\r\n") +
                        *failure,
                    PromptIcon::Critical);
        return;
    }
    m_importStored = stored;

    m_view.reopenHistoryGrid();
    if (showMessages)
        ask.message(doneText(stored) + (outOfRange > 0 ? QStringLiteral("\r\n") + outOfRangeText(outOfRange) : QString()),
                    PromptIcon::Information);
}

QString HistoryTextFiles::stoppedText() { return QStringLiteral("导入已停止，没有导入任何数据，历史数据与导入前相同。"); }

QString HistoryTextFiles::doneText(int stored) { return QStringLiteral("导入完成!共导入 %1 期开奖数据。").arg(stored); }

QString HistoryTextFiles::noDrawLineText()
{
    return QStringLiteral("文件中没有一行是可用的开奖数据。每行应为一期：期号和5个不同的号码(1至11)，例如：\r\n"
                          "11031510 02 05 06 09 11");
}

QString HistoryTextFiles::outOfRangeText(int lines)
{
    return QStringLiteral("有%1行的期号超出范围（1至%2），没有导入。").arg(lines).arg(DrawLineRule::kMaxIssue);
}
