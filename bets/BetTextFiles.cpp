#include "bets/BetTextFiles.h"

#include "filter/CombinationTable.h"
#include "store/SqliteStatement.h"
#include "store/DrawTextFormat.h"
#include "store/Errors.h"
#include "store/Gbk.h"
#include "store/Progress.h"
#include "store/Seams.h"
#include "store/Sql.h"

#include <QFile>
#include <QSaveFile>
#include <QSqlQuery>

int BetTextFiles::exportRiZhi(const BetExportOptions &options, const QString &path, Progress &progress)
{
    const std::vector<BetRow> rows = CombinationTable::readIssue(Sql::mainDb(), options.issue, false);
    QSaveFile file(path);
    // QSaveFile would keep the mode of the file it replaces, however open.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw AppError(QStringLiteral("无法写入文件：") + path);
    progress.start(int(rows.size()) + 1);
    int done = 0;
    QString text;
    for (const BetRow &row : rows) {
        ++done;
        text.clear();
        BetText::appendExportRow(text, options, done, {row.seq, options.issue, row.stored});
        file.write(Gbk::encode(text));
        progress.setValue(done);
        Seams::events().pump();
    }
    progress.finish();
    if (!file.commit())
        throw AppError(QStringLiteral("无法写入文件：") + path + QStringLiteral("\r\n") + file.errorString());
    return done;
}

std::vector<BetLine> BetTextFiles::readBets(const QString &path, BetLayout layout, Progress &progress,
                                            int *issueOutOfRange)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("无法打开文件，没有导入任何数据！\r\n") + path);
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError(QStringLiteral("无法读取文件，没有导入任何数据！\r\n") + path);
    file.close();

    const QStringList lines = DrawTextFormat::splitLines(Gbk::decodeTextFile(bytes));
    std::vector<BetLine> bets;
    bets.reserve(size_t(lines.size()));
    progress.start(int(lines.size()));
    int done = 0;
    int outOfRange = 0;
    for (const QString &line : lines) {
        bool tooLarge = false;
        if (const auto bet = BetText::parseImportLine(line, layout, &tooLarge))
            bets.push_back(*bet);
        outOfRange += tooLarge;
        progress.setValue(++done);
        Seams::events().pump();
    }
    progress.finish();
    if (issueOutOfRange)
        *issueOutOfRange = outOfRange;
    return bets;
}

int BetTextFiles::storeBets(const std::vector<BetLine> &bets, const BetImportOptions &options, bool keepOld)
{
    QSqlDatabase db = Sql::mainDb();
    Transaction batch(db);
    qint64 nextId = 1;
    qint64 nextSeq = 1;
    if (keepOld) {
        QSqlQuery last = Sql::exec(db, QStringLiteral("SELECT coalesce(max(ID),0), coalesce(max(序号),0) FROM 日志表"));
        last.next();
        nextId = last.value(0).toLongLong() + 1;
        nextSeq = last.value(1).toLongLong() + 1;
    } else {
        CombinationTable::deleteAll(db);
    }
    {
        SqliteStatement insert(db, QStringLiteral("INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5) "
                                                  "VALUES (?,?,?,?,?,?,?,?)"));
        for (const BetLine &bet : bets) {
            insert.bindInt(1, nextId++);
            insert.bindInt(2, nextSeq++);
            insert.bindInt(3, options.layout == BetLayout::IssueFirst ? bet.issue : options.issue);
            for (int k = 0; k < 5; ++k)
                insert.bindInt(4 + k, bet.numbers[size_t(k)]);
            insert.step();
            insert.reset();
        }
    }
    batch.commit();
    return int(bets.size());
}
