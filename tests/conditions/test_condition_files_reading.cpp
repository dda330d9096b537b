// How a condition file chosen for import is read: never written beside (SQLite
// keeps its journals beside the file it opens), refused before it is read
// when it is larger than any condition set, read in a file that keeps its
// write-ahead log or refused with the reason, and refused when it changes
// while it is read.
#include "ConditionFilesFixture.h"
#include "conditions/ConditionSetFiles.h"
#include "store/ChosenFile.h"

#include <QDir>
#include <QScopeGuard>

namespace {

const QString kFormatError = QStringLiteral("文件格式错误无法导入数据！");

// The names and sizes of what a folder holds.
QStringList listing(const QString &dir)
{
    QStringList out;
    for (const QFileInfo &f : QDir(dir).entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                                        QDir::Name))
        out << f.fileName() + QLatin1Char(':') + QString::number(f.size());
    return out;
}

class ConditionFileReading : public ConditionFilesTest {
protected:
    // A folder of the user's own holding an export of the working set as
    // seed made it; *set (when given) holds that set.
    QString exportedSet(int seed, QStringList *set = nullptr)
    {
        alterWorkingSet(seed);
        if (set)
            *set = working();
        QDir().mkpath(folder);
        const QString file = folder + QStringLiteral("/mine.Orvane");
        prompter.answerFile(file);
        ConditionSetFiles(state).exportTiaoJian();
        EXPECT_EQ(prompter.lastMessage(), QStringLiteral("导出完成！"));
        prompter.clear();
        return file;
    }
    QString folder = env.root() + QStringLiteral("/mine");
};

TEST_F(ConditionFileReading, AFileInTheWriteAheadLogsModeIsReadWithNothingWrittenBesideIt)
{
    QStringList set;
    const QString file = exportedSet(3, &set);
    execOnFile(file, {QStringLiteral("PRAGMA journal_mode=WAL")});
    ASSERT_EQ(bytes(file).at(18), 2) << "the file says it keeps a write-ahead log";
    const QStringList before = listing(folder);
    const QByteArray fileBytes = bytes(file);
    const QStringList scratch = listing(env.paths().tempDir());

    alterWorkingSet(8);
    prompter.answerFile(file);
    EXPECT_TRUE(ConditionSetFiles(state).importTiaoJian());
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("导入完成！")});
    EXPECT_EQ(working(), set);
    EXPECT_EQ(listing(folder), before) << "nothing beside the file";
    EXPECT_EQ(bytes(file), fileBytes);
    EXPECT_EQ(listing(env.paths().tempDir()), scratch) << "the private copy is gone";
}

TEST_F(ConditionFileReading, AFileWhoseLogStillHoldsPartOfItIsRefusedWithTheReason)
{
    const QString file = exportedSet(3);
    // Another program holds the file open in the log's mode, a change of it
    // in the log only.
    const QString holderName = QStringLiteral("holder");
    QSqlDatabase holder = WorkingDatabase::openFile(holderName, file, false);
    const auto closeHolder = qScopeGuard([&] {
        holder.close();
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(holderName);
    });
    Sql::exec(holder, QStringLiteral("PRAGMA journal_mode=WAL"));
    Sql::exec(holder, QStringLiteral("UPDATE 过滤条件 SET VALUE=VALUE+1 WHERE ID=1"));
    ASSERT_GT(QFileInfo(file + QStringLiteral("-wal")).size(), 0);
    const QStringList before = listing(folder);
    const QByteArray log = bytes(file + QStringLiteral("-wal"));

    alterWorkingSet(8);
    const QStringList set = working();
    prompter.answerFile(file);
    EXPECT_FALSE(ConditionSetFiles(state).importTiaoJian());
    EXPECT_EQ(prompter.messages(),
              QStringList{kFormatError + QStringLiteral("\r\n文件的一部分数据还在旁边的日志文件“mine.Orvane-wal”中，"
                                                        "可能有程序正在使用这个文件，请关闭那个程序后再导入！")});
    EXPECT_EQ(working(), set);
    EXPECT_EQ(listing(folder), before);
    EXPECT_EQ(bytes(file + QStringLiteral("-wal")), log);
}

TEST_F(ConditionFileReading, AFileLargerThanAnyConditionSetIsRefusedBeforeItIsRead)
{
    QDir().mkpath(folder);
    // 500 MB of nothing: a hole, no disk taken.
    const QString big = folder + QStringLiteral("/big.Orvane");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(qint64(500) << 20));
    }
    alterWorkingSet(8);
    const QStringList set = working();
    prompter.answerFile(big);
    EXPECT_FALSE(ConditionSetFiles(state).importTiaoJian());
    EXPECT_EQ(prompter.messages(),
              QStringList{ChosenFile::cannotReadText(
                  big, QStringLiteral("文件太大（500.0 MB），超过了程序能处理的大小（16.0 MB）"))});
    EXPECT_EQ(working(), set);
}

TEST_F(ConditionFileReading, AFileChangedWhileItIsReadIsRefused)
{
    const QString file = exportedSet(3);
    const qint64 size = QFileInfo(file).size();
    alterWorkingSet(8);
    const QStringList set = working();
    const QStringList scratch = listing(env.paths().tempDir());
    int watched = 0;
    ChosenFile::setChunkWatch([&](const QString &path, qint64) {
        if (path != file || watched++ > 0)
            return;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(4096, '\0'));
    });
    const auto unwatch = qScopeGuard([] { ChosenFile::setChunkWatch(nullptr); });
    prompter.answerFile(file);
    EXPECT_FALSE(ConditionSetFiles(state).importTiaoJian());
    ASSERT_GT(watched, 0) << "the file was read";
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    EXPECT_EQ(prompter.messages(),
              QStringList{ChosenFile::cannotReadText(
                  file, QStringLiteral("文件在读取期间被改动了（大小由 %1 字节变为 %2 字节），请在文件不再变动后重新导入")
                            .arg(chinese.toString(size), chinese.toString(size + 4096)))});
    EXPECT_EQ(working(), set);
    EXPECT_EQ(listing(env.paths().tempDir()), scratch) << "the private copy is gone";
}

}  // namespace
