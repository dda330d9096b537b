// The bet import through the bets page of the main window, on a file that
// changes while the import reads it: nothing of it is stored, the list stays
// as it was, and the box says that the file changed.
#include "bets/ui/BetOptionDialogs.h"
#include "bets/ui/BetsPage.h"
#include "filter/BetGridModel.h"
#include "store/ChosenFile.h"
#include "store/DataChanges.h"
#include "store/Sql.h"
#include "tests/bets/ui/BetsPageFixture.h"
#include "tests/shell/QtPrint.h"
#include "ReadingOffset.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

namespace {

constexpr qint32 kIssue = 26010111;
constexpr int kLines = 50000;
const QByteArray kBet = "01 02 03 04 05\r\n";
const QByteArray kOtherBet = "06 07 08 09 10\r\n";

// Every stored value of every bet, in ID order.
QString listDigest()
{
    return Sql::scalar(Sql::mainDb(),
                       QStringLiteral("SELECT count(*)||':'||coalesce(group_concat(r, ';'),'') FROM (SELECT ID||','||"
                                      "quote(序号)||','||期号||','||号码1||号码2||号码3||号码4||号码5 AS r "
                                      "FROM 日志表 ORDER BY ID)"))
        .toString();
}

// A file last written long ago, so that a rewrite shows in its time.
void writeOldFile(const QString &path, const QByteArray &bytes)
{
    writeFileBytes(path, bytes);
    const struct timespec times[2] = {{1577836800, 0}, {1577836800, 0}};  // 2020-01-01
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
}

// Lets no events through (the test answers every window itself) and does
// `change` once the program's reading of the file reached `at` bytes in its
// pass `pass` (1: the look over the file, 2: the reading of its bets).
struct ChangeWhileRead : EventPump {
    ReadingOffset reading;
    int pass;
    qint64 at;
    std::function<void()> change;
    int seenPass = 0;
    qint64 last = -1;
    bool done = false;
    ChangeWhileRead(const QString &path, int p, qint64 a, std::function<void()> c)
        : reading(path), pass(p), at(a), change(std::move(c))
    {
        Seams::setEvents(this);
    }
    ~ChangeWhileRead() override { Seams::setEvents(nullptr); }
    void pump() override
    {
        if (done)
            return;
        const qint64 offset = reading.now();
        if (offset < 0)
            return;
        if (offset < last || seenPass == 0)
            ++seenPass;
        last = offset;
        if (seenPass == pass && offset >= at) {
            done = true;
            change();
        }
    }
    void pumpNow() override { pump(); }
};

class BetsChangingFile : public BetsPageTest {
protected:
    void SetUp() override
    {
        BetsPageTest::SetUp();
        // The option window: numbers only, for kIssue.
        onDialog = [](QDialog &d) {
            auto *options = qobject_cast<BetImportDialog *>(&d);
            ASSERT_NE(options, nullptr) << d.objectName().toStdString();
            options->Txt_FromFileQS()->setText(QString::number(kIssue));
            options->cmm_ToFileOK_Click();
        };
    }
};

TEST_F(BetsChangingFile, AFileChangedWhileItIsReadStoresNothing)
{
    for (int i = 1; i <= 3; ++i)
        Sql::exec(Sql::mainDb(),
                  QStringLiteral("INSERT INTO 日志表 (ID,序号,期号,号码1,号码2,号码3,号码4,号码5) VALUES (?,?,?,1,2,3,4,?)"),
                  {i, i, kIssue - 1, 4 + i});
    DataChanges::working().betListWritten();
    page().refreshGrid_RZ();
    const QString before = listDigest();
    const QString file = env.paths().inDataDir(QStringLiteral("bets.txt"));
    const qint64 size = qint64(kLines) * kBet.size();
    const QString fileSize = QStringLiteral("800,000");
    const auto cutToAQuarter = [&] {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(size / 4));
    };
    const QString cutWhy = QStringLiteral("文件在读取期间被改动了（大小由 %1 字节变为 200,000 字节）").arg(fileSize);

    const struct Case {
        const char *what;
        int pass;
        std::function<void()> change;
        QString why;
    } cases[] = {
        {"cut to a quarter while its bets are read", 2, cutToAQuarter, cutWhy},
        {"cut to a quarter while it is looked over", 1, cutToAQuarter, cutWhy},
        {"grown while its bets are read", 2,
         [&] {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::Append));
             f.write(kOtherBet.repeated(1000));
         },
         QStringLiteral("文件在读取期间被改动了（大小由 %1 字节变为 816,000 字节）").arg(fileSize)},
        {"written over with other bets of the same size", 2,
         [&] {
             QFile f(file);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.write(kOtherBet.repeated(kLines));
         },
         QStringLiteral("文件在读取期间被改动了（修改时间变了）")},
        {"another file put in its place", 2,
         [&] {
             writeFileBytes(file + QStringLiteral(".new"), kOtherBet.repeated(kLines));
             ASSERT_TRUE(::rename(QFile::encodeName(file + QStringLiteral(".new")).constData(),
                                  QFile::encodeName(file).constData()) == 0);
         },
         QStringLiteral("文件在读取期间被另一个文件替换了")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        writeOldFile(file, kBet.repeated(kLines));
        ask.clear();
        ask.answerFile(file);
        // Keep the old bets, should the import ever ask.
        ask.answerMessage(PromptAnswer::Yes);
        {
            ChangeWhileRead changer(file, c.pass, size / 2, c.change);
            QTest::mouseClick(page().cmmTouZhu(4), Qt::LeftButton);
            ASSERT_TRUE(changer.done) << "the file was changed";
        }
        EXPECT_EQ(ask.messages(), QStringList{ChosenFile::cannotReadText(file, c.why + QStringLiteral("，请在文件不再变动后重新导入"))});
        EXPECT_EQ(ask.records().last().icon, PromptIcon::Critical);
        EXPECT_EQ(listDigest(), before);
        EXPECT_EQ(page().gridModel().rowCount(), 3);
        EXPECT_TRUE(page().cmmTouZhu(4)->isEnabled());
    }

    // Left alone, the same file imports whole.
    writeOldFile(file, kBet.repeated(kLines));
    ask.clear();
    ask.answerFile(file);
    ask.answerMessage(PromptAnswer::Yes);
    QTest::mouseClick(page().cmmTouZhu(4), Qt::LeftButton);
    ASSERT_FALSE(ask.messages().isEmpty());
    EXPECT_TRUE(ask.messages().last().startsWith(QStringLiteral("数据导入完成，共导入：５００００ 注！")))
        << ask.messages().join(QStringLiteral(" / ")).toStdString();
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表")).toInt(), 3 + kLines);
}

}  // namespace
