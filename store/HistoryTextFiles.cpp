#include "store/HistoryTextFiles.h"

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
#include <QSaveFile>
#include <QSqlQuery>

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

    // Written beside the old file and put in its place at the end, so a failed
    // export never leaves half a file.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        Seams::prompter().message(QStringLiteral("无法写入文件：") + path, PromptIcon::Critical);
        return 0;
    }
    m_progress.start(rows);
    int done = 0;
    while (q.next()) {
        ++done;
        const std::array<int, 5> numbers{q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                                         q.value(4).toInt(), q.value(5).toInt()};
        file.write(Gbk::encode(DrawTextFormat::exportLine(q.value(0).toInt(), numbers)));
        file.write("\r\n", 2);
        m_progress.setValue(done);
        Seams::events().pump();
    }
    m_progress.finish();
    if (!file.commit()) {
        Seams::prompter().message(QStringLiteral("无法写入文件：") + path + QStringLiteral("\r\n") + file.errorString(),
                                  PromptIcon::Critical);
        return 0;
    }
    return done;
}

void HistoryTextFiles::importHistoryText(const QString &path, bool showMessages)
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
    const QStringList lines = DrawTextFormat::splitLines(Gbk::decode(bytes));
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
    QString firstError;
    try {
        Transaction batch(Sql::mainDb());
        std::vector<Draw> pending;
        auto flush = [&] {
            stored += store.saveHistoryRecords(pending, today, &firstError);
            pending.clear();
        };
        for (const QString &line : lines) {
            if (line.size() < DrawTextFormat::kMinImportLine)
                continue;
            if (const auto draw = DrawTextFormat::parseImportLine(line)) {
                pending.push_back(*draw);
                ++usable;
                if (pending.size() >= size_t(HistoryStore::kRowsPerStatement))
                    flush();
            }
            ++done;
            m_progress.setValue(done);
            Seams::events().pump();
        }
        flush();
        batch.commit();
    } catch (const AppError &e) {
        m_progress.finish();
        ask.message(QStringLiteral("导入失败，没有导入任何数据！\r\n") + e.text(), PromptIcon::Critical);
        return;
    }
    m_progress.finish();
    if (stored == 0 && usable > 0) {
        // Not one draw could be stored: that is no finished import.
        ask.message(QStringLiteral("导入失败，没有导入任何数据！\r\n") + firstError, PromptIcon::Critical);
        return;
    }
    m_importStored = stored;

    try {
        m_services.calc_HistoryZhiBiao(1, IssueQueries().getUpcomingQiHao(), true);
    } catch (const AppError &) {
        // A failing step is skipped; the draws are stored.
    }
    m_view.reopenHistoryGrid();
    if (showMessages)
        ask.message(QStringLiteral("导入完成!"), PromptIcon::Information);
}
