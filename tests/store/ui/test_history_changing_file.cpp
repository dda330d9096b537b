// The draw import through the history page on a file that changes between
// its check and its import (at the question about the stored draws), or
// while the import reads it: nothing of it is stored, the history stays as
// it was, and the box says that the file changed.
#include "HistoryPageFixture.h"
#include "ReadingOffset.h"
#include "tests/shell/QtPrint.h"

#include <QFile>
#include <QLocale>
#include <QPushButton>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>
#include <utility>

namespace {

constexpr int kDraws = 3000;

// A file last written long ago, so that a rewrite shows in its time.
void writeOldFile(const QString &path, const QByteArray &bytes)
{
    writeFileBytes(path, bytes);
    const struct timespec times[2] = {{1577836800, 0}, {1577836800, 0}};  // 2020-01-01
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Lets no events through, and once armed does `change` at the first event
// turn at which the import has read part of the file and not all of it: the
// moment is what was read, not how many turns went by.
struct ChangeWhileRead : EventPump {
    ReadingOffset reading;
    qint64 size;
    std::function<void()> change;
    bool armed = false;
    bool done = false;
    ChangeWhileRead(const QString &file, qint64 bytes, std::function<void()> c)
        : reading(file), size(bytes), change(std::move(c))
    {
        Seams::setEvents(this);
    }
    ~ChangeWhileRead() override { Seams::setEvents(nullptr); }
    void pump() override
    {
        if (!armed || done)
            return;
        const qint64 at = reading.now();
        if (at > 0 && at < size) {
            done = true;
            change();
        }
    }
    void pumpNow() override { pump(); }
};

class HistoryChangingFile : public HistoryPageFixture {
protected:
    void SetUp() override
    {
        HistoryPageFixture::SetUp();
        for (int i = 0; i < 3; ++i)
            TestEnv::insertDraw(11031501 + i, 1 + i, 4, 6, 9, 11, QStringLiteral("2020-01-01"));
        openPage();
    }
};

TEST_F(HistoryChangingFile, AFileChangedBeforeOrWhileItIsImportedStoresNothing)
{
    const QStringList before = storedRows();
    const QString file = env.root() + QStringLiteral("/draws.txt");
    const QByteArray draws = drawLines(kDraws, 12000000, "01 03 05 07", 9, 3);
    const QByteArray otherDraws = drawLines(kDraws, 13000000, "02 04 06 08", 9, 3);
    ASSERT_EQ(draws.size(), otherDraws.size());
    const QString size = QLocale(QLocale::Chinese, QLocale::China).toString(draws.size());
    const auto cut = [&] {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(draws.size() / 5));
    };
    const QString cutWhy = QStringLiteral("文件在读取期间被改动了（大小由 %1 字节变为 %2 字节）")
                               .arg(size, QLocale(QLocale::Chinese, QLocale::China).toString(draws.size() / 5));
    const struct Case {
        const char *what;
        bool clearFirst;
        bool whileRead;  // else at the question, before the import reads
        std::function<void()> change;
        QString why;
    } cases[] = {
        {"cut to a fifth at the question, the stored draws to be cleared", true, false, cut, cutWhy},
        {"cut to a fifth at the question", false, false, cut, cutWhy},
        {"cut to a fifth while it is read", true, true, cut, cutWhy},
        {"grown while it is read", false, true,
         [&] {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write("13000001 02 04 06 08 10\r\n");
         },
         QStringLiteral("文件在读取期间被改动了（大小由 %1 字节变为 %2 字节）")
             .arg(size, QLocale(QLocale::Chinese, QLocale::China).toString(draws.size() + 25))},
        {"written over with other draws at the question", true, false,
         [&] {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.write(otherDraws);
         },
         QStringLiteral("文件在读取期间被改动了（修改时间变了）")},
        {"another file of as many lines put in its place at the question", false, false,
         [&] {
             writeFileBytes(file + QStringLiteral(".new"), otherDraws);
             ASSERT_TRUE(::rename(QFile::encodeName(file + QStringLiteral(".new")).constData(),
                                  QFile::encodeName(file).constData()) == 0);
         },
         QStringLiteral("文件在读取期间被另一个文件替换了")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeOldFile(file, draws);
        ask.clear();
        ask.answerFile(file);
        ask.answerMessage(c.clearFirst ? PromptAnswer::Yes : PromptAnswer::No);
        ChangeWhileRead changer(file, draws.size(), c.change);
        ask.onMessage = [&](const PromptRecord &r) {
            if (r.text != kClearQuestion)
                return;
            if (!c.whileRead) {
                changer.done = true;
                c.change();
            } else {
                changer.armed = true;
            }
        };
        page->newBtnHistory_Click(99);
        ask.onMessage = nullptr;
        ASSERT_TRUE(changer.done) << "the file was changed";
        EXPECT_EQ(ask.messages(),
                  (QStringList{kClearQuestion,
                               QStringLiteral("导入失败，没有导入任何数据！") +
                                   (c.clearFirst ? QStringLiteral("原有的历史数据没有改变。") : QString()) +
                                   QStringLiteral("\r\n无法读取文件：%1\r\n原因：%2，请在文件不再变动后重新导入。")
                                       .arg(file, c.why)}))
            << ask.messages().join(QStringLiteral(" / ")).toStdString();
        EXPECT_EQ(ask.records().last().icon, PromptIcon::Critical);
        EXPECT_EQ(storedRows(), before);
        EXPECT_TRUE(services.passes.isEmpty());
        EXPECT_TRUE(page->newBtnHistory(99)->isEnabled());
    }

    // Left alone, the same file imports whole.
    writeOldFile(file, draws);
    ask.clear();
    ask.answerFile(file);
    ask.answerMessage(PromptAnswer::No);
    page->newBtnHistory_Click(99);
    EXPECT_EQ(ask.messages().last(), QStringLiteral("导入完成!共导入 %1 期开奖数据。").arg(kDraws));
    EXPECT_EQ(storedRows().size(), before.size() + kDraws);
}

}  // namespace
