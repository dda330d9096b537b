#include "store/HistoryTextFiles.h"

#include "store/DataArchive.h"
#include "store/DrawTextFormat.h"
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
    // a failed export never leaves half a file.
    if (!DataArchive::writeFileAtomically(path, text)) {
        Seams::prompter().message(QStringLiteral("无法写入文件：") + path, PromptIcon::Critical);
        return 0;
    }
    return done;
}

void HistoryTextFiles::importHistoryText(const QString &path, bool showMessages, bool clearFirst)
{
    m_importLines = 0;
    m_importStored = 0;
    Prompter &ask = Seams::prompter();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        ask.message(QStringLiteral("无法打开文件，没有导入任何数据！\r\n") + path, PromptIcon::Critical);
        return;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        ask.message(QStringLiteral("无法读取文件，没有导入任何数据！\r\n") + path, PromptIcon::Critical);
        return;
    }
    file.close();
    const QStringList lines = DrawTextFormat::splitLines(Gbk::decodeTextFile(bytes));
    m_importLines = int(lines.size());
    if (lines.isEmpty()) {
        if (showMessages)
            ask.message(QStringLiteral("没有数据，无法导入！"));
        return;
    }

    m_progress.start(int(lines.size()));
    const QDate today = IssueQueries::getToday();
    HistoryStore store;
    int done = 0;
    int stored = 0;
    int usable = 0;
    int outOfRange = 0;
    QString firstError;
    bool reading = true;
    // Every way out that keeps nothing says so, and that the history is as it
    // was, once the batch has been rolled back (not while it holds the lock).
    std::optional<QString> failure;
    const auto failed = [&](const QString &why) { failure = why; };
    try {
        // The clear, the draws and their indicators are kept together or not at all.
        Transaction batch(Sql::mainDb());
        if (clearFirst)
            store.deleteAllHistory();
        std::vector<Draw> pending;
        auto flush = [&] {
            stored += store.saveHistoryRecords(pending, today, &firstError);
            pending.clear();
        };
        for (const QString &line : lines) {
            if (line.size() < DrawTextFormat::kMinImportLine)
                continue;
            bool tooLarge = false;
            if (const auto draw = DrawTextFormat::parseImportLine(line, &tooLarge)) {
                pending.push_back(*draw);
                ++usable;
                if (pending.size() >= size_t(HistoryStore::kRowsPerStatement))
                    flush();
            } else if (tooLarge) {
                ++outOfRange;
            }
            ++done;
            m_progress.setValue(done);
            Seams::events().pump();
        }
        flush();
        reading = false;
        m_progress.finish();
        if (stored == 0) {
            // Not one draw could be stored: that is no finished import.
            if (!firstError.isEmpty())
                failed(firstError);
            else if (outOfRange > 0)
                failed(outOfRangeText(outOfRange));
            else
                failed(noDrawLineText());
        } else {
            batch.ensureCommittable();
            m_services.calc_HistoryZhiBiao(1, IssueQueries().getUpcomingQiHao(), true);
            batch.commit();
        }
    } catch (const AppError &e) {
        if (reading)
            m_progress.finish();
        failed(e.text());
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
