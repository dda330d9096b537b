#include "bets/BetTextFiles.h"

#include "bets/BetListRows.h"

#include "filter/CombinationTable.h"
#include "store/DataChanges.h"
#include "store/ChosenFile.h"
#include "store/SqliteStatement.h"
#include "store/Errors.h"
#include "store/ExportFile.h"
#include "store/Gbk.h"
#include "store/LongWrite.h"
#include "store/MemoryRelease.h"
#include "store/Progress.h"
#include "store/Seams.h"
#include "store/Sql.h"
#include "store/TextFilePasses.h"

#include <QSqlQuery>

#include <algorithm>
#include <climits>
#include <optional>

BetExport BetTextFiles::exportRiZhi(const BetExportOptions &options, const QString &path, Progress &progress)
{
    QSqlDatabase db = Sql::mainDb();
    // Beside the old file and in its place at the end, as the draw export:
    // a link there is replaced, never written through.
    ExportFile file(path);
    if (!file.open())
        throw AppError(QStringLiteral("无法写入文件：") + path);
    progress.start(BetListRows::countIssue(db, options.issue) + 1);
    int done = 0;
    {
        // Streamed in 序号 and ID order (a Null 序号 first), the order of the
        // issue's index, a block of rows written at a time.
        SqliteStatement read(db, QStringLiteral("SELECT 序号,号码1,号码2,号码3,号码4,号码5 FROM 日志表 "
                                                "WHERE 期号=? ORDER BY 序号 ASC, ID ASC"));
        read.bindInt(1, options.issue);
        QString text;
        const auto writeBlock = [&] {
            if (!file.write(Gbk::encode(text)))
                throw AppError(QStringLiteral("无法写入文件：") + path + QStringLiteral("\r\n") + file.errorString());
            text.clear();
        };
        while (read.step()) {
            ++done;
            const std::array<qint32, 5> numbers{qint32(read.columnInt(1)), qint32(read.columnInt(2)),
                                                qint32(read.columnInt(3)), qint32(read.columnInt(4)),
                                                qint32(read.columnInt(5))};
            BetText::appendExportRow(text, options, done, {qint32(read.columnInt(0)), options.issue, numbers});
            if (done % kExportBlockRows == 0)
                writeBlock();
            // The display and the events every few hundred rows: a row is
            // written in far less time than the clock takes to read.
            if (done % kExportTurnRows != 0)
                continue;
            progress.setValue(done);
            Seams::events().pump();
            // Only the end of the session stops an export: the file is not
            // put in place.
            if (progress.stopRequested()) {
                file.giveUp();
                return {Outcome::stopped(), done};
            }
        }
        writeBlock();
    }
    progress.finish();
    // A long list's bytes reach the disk on a thread of their own while the
    // window answers, and so does the rename that puts the file in place.
    if (!file.commit())
        throw AppError(QStringLiteral("无法写入文件：") + path + QStringLiteral("\r\n") + file.errorString());
    return {Outcome::done(), done};
}

BetList BetTextFiles::readBets(const QString &path, BetLayout layout, Progress &progress, BetFileReport *report)
{
    TextFilePasses file;
    QString why;
    if (!file.open(path, kMaxFileBytes, &why))
        throw AppError(ChosenFile::cannotReadText(path, why));
    BetList bets;
    BetFileReport seen;
    // The display counts the bytes of both passes over the file: the first
    // decides the encoding, the second reads the lines.
    const qint64 size = file.size();
    const auto shown = [&progress](qint64 bytes) {
        progress.setValue(int(std::min<qint64>(bytes, INT_MAX)));
        Seams::events().pump();
        return !progress.stopRequested();
    };
    bool done = true;
    try {
        progress.start(int(std::min<qint64>(2 * size, INT_MAX)));
        const TextFileLines::Survey survey = file.survey(shown);
        done = !progress.stopRequested();
        // The survey counted the lines: the list is sized once for them,
        // not grown (and copied) as the bets come.
        if (done)
            bets.reserve(std::size_t(std::min<qint64>(survey.lines, kMaxBets)));
        TextFileLines *lines = done ? &file.lines() : nullptr;
        QString line;
        while (done && lines->next(line)) {
            if ((lines->linesRead() & 255) == 0)
                done = shown(size + lines->bytesRead());
            // Lines of blanks alone are as good as empty.
            if (std::all_of(line.cbegin(), line.cend(), [](QChar c) { return c.isSpace(); }))
                continue;
            ++seen.lines;
            bool tooLarge = false;
            if (const auto bet = BetText::parseImportLine(line, layout, &tooLarge)) {
                if (bets.size() >= std::size_t(kMaxBets))
                    throw AppError(QStringLiteral("文件中的号码超过了 %1 注，程序无法处理，没有导入任何数据！\r\n%2")
                                       .arg(kMaxBets)
                                       .arg(path));
                bets.push_back(*bet);
            }
            seen.issueOutOfRange += tooLarge;
        }
        if (done) {
            // The bets are those of the file the survey read, whole.
            file.passEnded();
            progress.setValue(int(std::min<qint64>(2 * size, INT_MAX)));
        }
    } catch (const TextFileLines::ReadFailed &e) {
        throw AppError(ChosenFile::cannotReadText(path, e.why()));
    }
    seen.outcome = done ? Outcome::done() : Outcome::stopped();
    if (report)
        *report = seen;
    return bets;
}

Outcome BetTextFiles::storeBets(const BetList &bets, const BetImportOptions &options, bool keepOld, Progress &progress)
{
    // Rows added after the old ones fill new pages, which a stop gives up
    // at no cost: the main connection's batch takes them. In place of the
    // old list, giving up may have a long list to bring back: a long write.
    std::optional<Transaction> batch;
    std::optional<LongWrite> write;
    // A long write still ending beside the window goes first (a batch is then
    // written in the journal, as any other); a stop meanwhile stores nothing.
    if (!LongWrite::waitForEarlierWrites([&progress] { return progress.stopRequested(); }))
        return Outcome::stopped();
    QSqlDatabase db = Sql::mainDb();
    if (keepOld) {
        batch.emplace(db);
        DataChanges::working().betListWriteBegins();
    } else {
        write.emplace();
    }
    qint64 nextId = 1;
    qint64 nextSeq = 1;
    if (keepOld) {
        QSqlQuery last = Sql::exec(db, QStringLiteral("SELECT coalesce(max(ID),0), coalesce(max(序号),0) FROM 日志表"));
        last.next();
        nextId = last.value(0).toLongLong() + 1;
        nextSeq = last.value(1).toLongLong() + 1;
    } else if (const Outcome cleared = BetListRows::deleteAll(*write, progress); !cleared.isDone()) {
        // Stopped while the old rows went: the write is given up.
        return cleared;
    }
    const int count = int(bets.size());
    progress.start(count);
    // A slice of rows at a time, the events going through between slices:
    // through the write's connection, on its own thread, or at once through
    // MainConnection's batch.
    int next = 0;
    const auto slice = [&](sqlite3 *handle) {
        const int from = next, to = std::min(count, from + kStoreSliceRows);
        SqliteStatement insert(handle, QStringLiteral("INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5) "
                                                      "VALUES (?,?,?,?,?,?,?,?)"));
        for (int i = from; i < to; ++i) {
            const BetLine bet = bets[std::size_t(i)];
            insert.bindInt(1, nextId + i);
            insert.bindInt(2, nextSeq + i);
            insert.bindInt(3, options.layout == BetLayout::IssueFirst ? bet.issue : options.issue);
            for (int k = 0; k < 5; ++k)
                insert.bindInt(4 + k, bet.numbers[size_t(k)]);
            insert.step();
            insert.reset();
        }
        next = to;
        return to;
    };
    bool stopped = false;
    const auto after = [&](int stored) {
        progress.setValue(stored);
        Seams::events().pump();
        // A stop leaves the table as it was: the batch, the deletion of
        // the old rows with it, is given up.
        stopped = progress.stopRequested();
        return !stopped && stored < count;
    };
    if (count > 0) {
        if (write)
            write->runSlices(slice, after);
        else
            while (after(slice(Sql::sqliteHandle(db)))) {
            }
    }
    if (stopped)
        return Outcome::stopped();
    if (batch)
        batch->commit();
    else
        write->commit();
    return Outcome::done();
}

void BetList::reserve(std::size_t count) { m_bets.reserve(count); }

void BetList::letGo() { MemoryRelease::letGo(m_bets); }

void BetList::push_back(const BetLine &bet)
{
    quint16 numbers = 0;
    for (const int n : bet.numbers)
        numbers |= quint16(1u << n);
    m_bets.push_back({bet.issue, numbers});
}

BetLine BetList::operator[](std::size_t i) const
{
    const Packed &p = m_bets[i];
    BetLine bet;
    bet.issue = p.issue;
    std::size_t k = 0;
    for (int n = 1; n <= 11 && k < 5; ++n)
        if (p.numbers & (1u << n))
            bet.numbers[k++] = n;
    return bet;
}
