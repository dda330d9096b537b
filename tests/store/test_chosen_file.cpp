// Files the user chooses: one check before they are read. A regular file the
// user may read opens; anything else is refused with its reason, at once:
// a FIFO without a writer does not hold the open.
#include "TestEnv.h"
#include "store/ChosenFile.h"
#include "store/TextFilePasses.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QLocale>
#include <QScopeGuard>
#include <QFile>
#include <QTemporaryDir>

#include <chrono>
#include <fcntl.h>
#include <functional>
#include <future>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Runs check on a thread of its own; when it has not returned within a
// minute (an open held by a FIFO), a writer opens the FIFO to let it go and
// the case fails.
QString withoutHanging(const std::function<QString()> &check, const QString &fifo)
{
    auto result = std::async(std::launch::async, check);
    if (result.wait_for(std::chrono::seconds(60)) == std::future_status::timeout) {
        ADD_FAILURE() << "the check waited for a writer";
        const int writer = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
        const QString why = result.get();
        if (writer >= 0)
            ::close(writer);
        return why;
    }
    return result.get();
}

TEST(ChosenFile, OnlyARegularFileTheUserMayReadIsOpened)
{
    QTemporaryDir dir;
    const auto at = [&](const char *name) { return dir.filePath(QString::fromUtf8(name)); };
    writeFileBytes(at("draws.txt"), "11031510 02 05 06 09 11\r\n");
    writeFileBytes(at("empty.txt"), QByteArray());
    writeFileBytes(at("big.txt"), QByteArray(2048, '1'));
    writeFileBytes(at("locked.txt"), "11031510 02 05 06 09 11\r\n");
    ::chmod(QFile::encodeName(at("locked.txt")).constData(), 0);
    QDir().mkpath(at("folder.txt"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(at("fifo.txt")).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), at("zero.txt")));
    ASSERT_TRUE(QFile::link(at("draws.txt"), at("link.txt")));
    ASSERT_TRUE(QFile::link(at("loop.txt"), at("loop.txt")));

    const QString notAFile = QStringLiteral("这是一个文件夹，不是文件");
    const QString aPipe = QStringLiteral("这是一个管道，不是普通文件");
    const QString aDevice = QStringLiteral("这是一个设备，不是普通文件");
    struct Case {
        const char *what;
        QString path;
        qint64 maxBytes;
        QString why;  // empty: opened
        QByteArray content;
        bool needsPlainUser = false;
    } cases[] = {
        {"a regular file", at("draws.txt"), -1, {}, "11031510 02 05 06 09 11\r\n"},
        {"an empty file", at("empty.txt"), -1, {}, {}},
        {"a link to a regular file", at("link.txt"), -1, {}, "11031510 02 05 06 09 11\r\n"},
        {"a file at the size limit", at("big.txt"), 2048, {}, QByteArray(2048, '1')},
        {"a folder", at("folder.txt"), -1, notAFile, {}},
        {"a FIFO without a writer", at("fifo.txt"), -1, aPipe, {}},
        {"/dev/null", QStringLiteral("/dev/null"), -1, aDevice, {}},
        {"a link to /dev/zero", at("zero.txt"), -1, aDevice, {}},
        {"a missing file", at("missing.txt"), -1, QStringLiteral("文件不存在"), {}},
        {"a link to itself", at("loop.txt"), -1, QStringLiteral("链接指向自身，找不到文件"), {}},
        {"no file chosen", QString(), -1, QStringLiteral("没有选择文件"), {}},
        {"a file the user may not read", at("locked.txt"), -1, QStringLiteral("没有读取这个文件的权限"), {}, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsPlainUser && ::geteuid() == 0) {
            // Root reads every file.
            std::printf("skipped as root: %s\n", c.what);
            continue;
        }
        EXPECT_EQ(withoutHanging([&] { return ChosenFile::whyNotReadable(c.path, c.maxBytes); }, c.path), c.why);

        QFile file;
        QString why = QStringLiteral("untouched");
        const bool opened = withoutHanging(
                                [&] {
                                    return ChosenFile::open(file, c.path, nullptr, &why, c.maxBytes) ? QString() : why;
                                },
                                c.path)
                                .isEmpty();
        EXPECT_EQ(opened, c.why.isEmpty());
        EXPECT_EQ(file.isOpen(), opened) << "a refused file stays closed";
        if (opened) {
            EXPECT_EQ(why, QStringLiteral("untouched"));
            EXPECT_EQ(file.readAll(), c.content) << "opened to read, and reads blocking as any file";
        } else {
            EXPECT_EQ(why, c.why);
        }
    }
}

TEST(ChosenFile, AFileLargerThanTheCallerHoldsIsRefusedBeforeItIsRead)
{
    QTemporaryDir dir;
    const QString sparse = dir.filePath(QStringLiteral("sparse.txt"));
    // 2 GB of nothing: a hole, no disk taken.
    {
        QFile f(sparse);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(qint64(2) << 30));
    }
    const qint64 limit = qint64(512) << 20;
    const QString why = ChosenFile::whyNotReadable(sparse, limit);
    EXPECT_TRUE(why.startsWith(QStringLiteral("文件太大（"))) << why.toStdString();
    EXPECT_TRUE(why.endsWith(QStringLiteral("），超过了程序能处理的大小（512.0 MB）"))) << why.toStdString();
    QFile file;
    EXPECT_FALSE(ChosenFile::open(file, sparse, nullptr, nullptr, limit));
    EXPECT_FALSE(file.isOpen());
    // Without a limit it is a file like any other.
    EXPECT_TRUE(ChosenFile::whyNotReadable(sparse).isEmpty());
}

// A file changed while it is read, seen as it is seen between two chunks: a
// write that grows the file shows its new time of change a moment before its
// new size, and is said by its size all the same.
TEST(ChosenFile, AFileGrownWhileReadIsSaidByItsSizeThoughItsTimeChangedFirst)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("draws.txt"));
    constexpr qint64 kSize = 200000;  // four chunks
    const auto laterTime = [&path](int seconds) {
        struct stat st {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
        const timespec times[2] = {st.st_atim, {st.st_mtim.tv_sec + seconds, st.st_mtim.tv_nsec}};
        ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
    };
    const auto append = [&path] {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::Append));
        f.write(QByteArray(4096, 'x'));
    };
    const auto writeOver = [&path] {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.write(QByteArray(4096, 'y'));
    };
    const QLocale chinese(QLocale::Chinese, QLocale::China);
    const QString again = QStringLiteral("，请在文件不再变动后重新导入");
    const struct Change {
        const char *what;
        // What happens after the first chunk, and after the second.
        std::function<void()> first, second;
        QString why;
    } changes[] = {
        {"grown, its time seen first", [&] { laterTime(1); }, append,
         QStringLiteral("文件在读取期间被改动了（大小由 %1 字节变为 %2 字节）")
                 .arg(chinese.toString(kSize), chinese.toString(kSize + 4096)) +
             again},
        {"written over in place", [&] { writeOver(), laterTime(2); }, [] {},
         QStringLiteral("文件在读取期间被改动了（修改时间变了）") + again},
        // The look that saw the new time let the reading go on; the change
        // stays seen though the time is as it was at the next look.
        {"written over in place, its time put back", [&] { writeOver(), laterTime(2); }, [&] { laterTime(-2); },
         QStringLiteral("文件在读取期间被改动了（修改时间变了）") + again},
    };
    // The two ways a chosen file is read: copied once (condition files), and
    // looked over in passes (draw and bet files).
    const struct Reader {
        const char *what;
        std::function<QString()> read;
    } readers[] = {
        {"copied", [&] {
             QString why;
             EXPECT_FALSE(ChosenFile::copyPrivately(path, dir.filePath(QStringLiteral("copy")), &why, -1));
             return why;
         }},
        {"looked over", [&] {
             TextFilePasses passes;
             QString why;
             if (!passes.open(path, -1, &why))
                 return why;
             try {
                 passes.survey();
             } catch (const TextFileLines::ReadFailed &e) {
                 return e.why();
             }
             return QStringLiteral("read whole");
         }},
    };
    for (const Reader &reader : readers) {
        for (const Change &change : changes) {
            SCOPED_TRACE(std::string(reader.what) + ", " + change.what);
            writeFileBytes(path, QByteArray(kSize, '1'));
            int chunks = 0;
            ChosenFile::setChunkWatch([&](const QString &, qint64) {
                ++chunks;
                if (chunks == 1)
                    change.first();
                else if (chunks == 2)
                    change.second();
            });
            const auto unwatch = qScopeGuard([] { ChosenFile::setChunkWatch(nullptr); });
            EXPECT_EQ(reader.read(), change.why);
            EXPECT_GE(chunks, 2);
        }
    }
}

TEST(ChosenFile, TheMessageNamesTheFileAndTheReason)
{
    EXPECT_EQ(ChosenFile::cannotReadText(QStringLiteral("/tmp/a.txt"), QStringLiteral("这是一个管道，不是普通文件")),
              QStringLiteral("无法读取文件，没有导入任何数据！\r\n/tmp/a.txt\r\n原因：这是一个管道，不是普通文件。"));
}

}  // namespace
