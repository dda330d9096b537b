// Saving a user's set, export, import and restore of the defaults.

#include "ConditionFilesFixture.h"
#include "conditions/ConditionSetFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <sys/stat.h>

namespace {

// The four tables every condition file should hold. Tests compare table lists against
// sorted(kFourTables), so the order written here does not matter.
const QStringList kFourTables{QStringLiteral("过滤条件"), QStringLiteral("过滤条件使用情况"), QStringLiteral("历史数据过滤"),
                              QStringLiteral("号码特性")};

// Takes the list by value, so the caller's list keeps its order and only the returned copy is
// sorted; {"b", "a"} comes back as {"a", "b"}.
QStringList sorted(QStringList l)
{
    l.sort();
    return l;
}

using ConditionSetFilesOps = ConditionFilesTest;

// Only the table list that snapshotOf fills in is checked here. The condition rows it returns are
// dropped.
TEST_F(ConditionSetFilesOps, ShippedTemplateHoldsExactlyTheFourTables)
{
    QStringList tables;
    snapshotOf(env.paths().templateFile(), &tables);
    EXPECT_EQ(tables, sorted(kFourTables));
}

// The snapshot is taken before saving, so the comparison shows the file holds the set as it stood
// at the save. Saving under "bob" must raise no message at all.
TEST_F(ConditionSetFilesOps, SavedUserSetComesBackRowByRow)
{
    ConditionSetFiles files(state);
    alterWorkingSet(7);
    const QStringList saved = working();
    ASSERT_TRUE(files.saveUserTiaoJian(QStringLiteral("bob")));
    EXPECT_TRUE(prompter.messages().isEmpty());

    // A user's file is the user name with the uOrvane extension, placed in the data folder.
    const QString file = env.paths().inDataDir(QStringLiteral("bob.uOrvane"));
    QStringList tables;
    EXPECT_EQ(snapshotOf(file, &tables), saved);
    EXPECT_EQ(tables, sorted(kFourTables));

    alterWorkingSet(3);
    // Seed 3 flips the same 使用情况 and 号码特性 cells that seed 7 flipped, so those toggles cancel out.
    // The difference rests on VALUE (7 against 3) and on the 历史数据过滤 row (2007 against 2003 for
    // 最大值). Without this check, loadFile could do nothing and the last comparison could still
    // pass.
    ASSERT_NE(working(), saved);
    ASSERT_TRUE(files.loadFile(file));
    EXPECT_EQ(working(), saved);
}

// User files, exports and the compacted template hold the user's set: private
// to the user whatever the umask, and no scratch file stays beside them.
TEST_F(ConditionSetFilesOps, EveryConditionFileWrittenIsPrivate)
{
    // With umask 022, a file created with the default mode 0666 comes out 0644. A 0600 result
    // therefore shows that save and export set the mode themselves. The old mask is put back right
    // after the export, before any check can return early.
    const mode_t oldMask = ::umask(022);
    ::chmod(QFile::encodeName(env.paths().templateFile()).constData(), 0644);
    // The template's bytes are taken before save and export, so the later comparison shows both
    // only read it.
    const QByteArray tpl = bytes(env.paths().templateFile());
    ConditionSetFiles files(state);
    ASSERT_TRUE(files.saveUserTiaoJian(QStringLiteral("bob")));
    // The export goes outside the data folder, so it is not part of the folder listing checked at
    // the end.
    const QString exported = env.root() + QStringLiteral("/out.Orvane");
    // The prompter answers the next file dialog with this path. Export then shows exactly one
    // message, the completion notice.
    prompter.answerFile(exported);
    files.exportTiaoJian();
    ::umask(oldMask);
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("导出完成！")});
    for (const QString &path : {env.paths().inDataDir(QStringLiteral("bob.uOrvane")), exported})
        EXPECT_EQ(fileMode(path), 0600) << path.toStdString();
    // The template is only read.
    EXPECT_EQ(fileMode(env.paths().templateFile()), 0644);
    EXPECT_EQ(bytes(env.paths().templateFile()), tpl);
    // The data folder holds only the archive, the template and bob's file, so no journal or
    // scratch copy is left beside them.
    EXPECT_EQ(sorted(QDir(env.paths().dataDir()).entryList(QDir::Files)),
              sorted({AppPaths::archiveName(), AppPaths::templateName(), QStringLiteral("bob.uOrvane")}));
}

// Neither the guest name nor an empty name may produce a file. Each returns false, leaves the
// template's bytes as they were, and shows no prompt of any kind, since records() covers dialogs
// as well as messages.
TEST_F(ConditionSetFilesOps, GuestAndEmptyNameWriteNothing)
{
    ConditionSetFiles files(state);
    const QByteArray tpl = bytes(env.paths().templateFile());
    for (const QString &user : {QStringLiteral("临时用户"), QString()}) {
        EXPECT_FALSE(files.saveUserTiaoJian(user)) << user.toStdString();
        EXPECT_EQ(bytes(env.paths().templateFile()), tpl);
    }
    EXPECT_EQ(QDir(env.paths().dataDir()).entryList({QStringLiteral("*.uOrvane")}, QDir::Files), QStringList());
    EXPECT_TRUE(prompter.records().isEmpty());
}

// Fifty copies of the character are accepted and fifty-one are refused, so the length limit lies
// between them. Separators, "..", a leading dot, a newline and a control character are all
// refused. A safe name's path must sit directly in the data folder; an unsafe one must give an
// empty path.
TEST_F(ConditionSetFilesOps, UserNamesThatCouldLeaveTheFolderHaveNoFile)
{
    struct Case {
        QString name;
        bool safe;
    } cases[] = {
        {QStringLiteral("bob"), true},
        {QStringLiteral("张三 李四"), true},
        {QString(50, QChar(u'长')), true},
        {QString(51, QChar(u'长')), false},
        {QString(), false},
        {QStringLiteral("../bob"), false},
        {QStringLiteral("a/b"), false},
        {QStringLiteral("a\\b"), false},
        {QStringLiteral("a..b"), false},
        {QStringLiteral(".bob"), false},
        {QStringLiteral("bob\n"), false},
        {QStringLiteral("b\x01ob"), false},
    };
    ConditionSetFiles files(state);
    for (const Case &c : cases) {
        // isSafeUserName is static, so it is checked on its own, apart from userFilePath. Each
        // failure is reported with the name that caused it.
        EXPECT_EQ(ConditionSetFiles::isSafeUserName(c.name), c.safe) << c.name.toStdString();
        if (c.safe)
            EXPECT_EQ(QFileInfo(files.userFilePath(c.name)).absolutePath(), QDir(env.paths().dataDir()).absolutePath());
        else
            EXPECT_TRUE(files.userFilePath(c.name).isEmpty()) << c.name.toStdString();
    }
}

// Without a template, save returns false and export ends as well. Each shows the same message, so
// two copies are expected. No record is a file dialog, which shows the template is checked before
// the user is asked for a path.
TEST_F(ConditionSetFilesOps, MissingTemplateStopsSaveAndExport)
{
    ConditionSetFiles files(state);
    QFile::remove(env.paths().templateFile());
    EXPECT_FALSE(files.saveUserTiaoJian(QStringLiteral("bob")));
    files.exportTiaoJian();
    EXPECT_EQ(prompter.messages(), QStringList(2, QStringLiteral("数据模板文件丢失无法导出，请重新安装！")));
    EXPECT_FALSE(QFile::exists(env.paths().inDataDir(QStringLiteral("bob.uOrvane"))));
    for (const PromptRecord &r : prompter.records())
        EXPECT_NE(r.kind, PromptRecord::FileDialog);
}

TEST_F(ConditionSetFilesOps, DamagedTemplateWritesNoUserFile)
{
    {
        // A writable connection removes the row with ID 4100 from the template. The connection is
        // closed inside the inner scope so that no QSqlDatabase handle remains when removeDatabase
        // is called; Qt warns when one does.
        const QString name = QStringLiteral("tpl");
        QSqlDatabase db = WorkingDatabase::openFile(name, env.paths().templateFile(), false);
        Sql::exec(db, QStringLiteral("DELETE FROM 过滤条件 WHERE ID=4100"));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("tpl"));
    ConditionSetFiles files(state);
    // A template one row short makes saving fail with exactly one message, and no user file is
    // left behind.
    EXPECT_FALSE(files.saveUserTiaoJian(QStringLiteral("bob")));
    EXPECT_EQ(prompter.messages().size(), 1);
    EXPECT_FALSE(QFile::exists(env.paths().inDataDir(QStringLiteral("bob.uOrvane"))));
}

// A folder at carol's file path makes the write fail. The result is one message beginning with the
// save-failure text.
TEST_F(ConditionSetFilesOps, UserFileThatCannotBeWrittenIsReported)
{
    // Something that is not a file stands where the user's file goes.
    ASSERT_TRUE(QDir().mkpath(env.paths().inDataDir(QStringLiteral("carol.uOrvane"))));
    ConditionSetFiles files(state);
    EXPECT_FALSE(files.saveUserTiaoJian(QStringLiteral("carol")));
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.lastMessage().startsWith(QStringLiteral("用户条件文件保存失败：")));
}

// Seed 5's set is exported and then imported back over seed 8's set, and the request each file
// dialog received is checked.
TEST_F(ConditionSetFilesOps, ExportThenImportRestoresTheExportedSet)
{
    ConditionSetFiles files(state);
    alterWorkingSet(5);
    const QStringList exported = working();
    const QString target = env.root() + QStringLiteral("/mine.Orvane");
    prompter.answerFile(target);
    files.exportTiaoJian();
    ASSERT_EQ(prompter.messages(), QStringList{QStringLiteral("导出完成！")});
    const FileDialogRequest &save = prompter.records().first().dialog;
    EXPECT_EQ(save.mode, FileDialogMode::Save);
    EXPECT_EQ(save.title, QStringLiteral("保存文件"));
    EXPECT_EQ(save.ext, QStringLiteral("Orvane"));
    EXPECT_EQ(save.filterDesc, QStringLiteral("过滤条件"));
    // The default name's 0309 is the month and day of the fixture's fixed clock, two digits each.
    EXPECT_EQ(save.defaultName, QStringLiteral("条件设置0309.Orvane"));
    QStringList tables;
    EXPECT_EQ(snapshotOf(target, &tables), exported);
    EXPECT_EQ(tables, sorted(kFourTables));

    alterWorkingSet(8);
    // Clearing drops the export's records, so first() below is the import's open dialog.
    prompter.clear();
    prompter.answerFile(target);
    EXPECT_TRUE(files.importTiaoJian());
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("导入完成！")});
    const FileDialogRequest &open = prompter.records().first().dialog;
    EXPECT_EQ(open.mode, FileDialogMode::Open);
    EXPECT_EQ(open.title, QStringLiteral("选择文件"));
    EXPECT_EQ(open.ext, QStringLiteral("Orvane"));
    // The open dialog suggests no file name.
    EXPECT_TRUE(open.defaultName.isEmpty());
    EXPECT_EQ(working(), exported);
}

TEST_F(ConditionSetFilesOps, CancelledExportWritesNothingAndSaysNothing)
{
    ConditionSetFiles files(state);
    alterWorkingSet(4);
    const QByteArray tpl = bytes(env.paths().templateFile());
    // With no answer queued, the dialog counts as cancelled. The export then says nothing, leaves
    // the template as it was, and leaves no condition-set-* scratch file in the temp folder.
    files.exportTiaoJian();  // no answer queued: the dialog is cancelled
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(bytes(env.paths().templateFile()), tpl);
    // No private copy is left behind either.
    EXPECT_EQ(QDir(env.paths().tempDir()).entryList({QStringLiteral("condition-set-*")}, QDir::Files), QStringList());
}

TEST_F(ConditionSetFilesOps, SaveAndExportNeverWriteTheTemplate)
{
    // The template may lie in a folder the user cannot write.
    const QString tplPath = env.paths().templateFile();
    const QByteArray tpl = bytes(tplPath);
    // With the template readable by its owner only, save and export must still succeed. The user
    // file and the export must both equal the working set, and the template's bytes must not
    // change. Write permission is given back at the end; an assertion that stops the test early
    // skips that step.
    ASSERT_TRUE(QFile::setPermissions(tplPath, QFileDevice::ReadOwner));
    ConditionSetFiles files(state);
    alterWorkingSet(6);
    const QStringList set = working();
    ASSERT_TRUE(files.saveUserTiaoJian(QStringLiteral("erin")));
    const QString target = env.root() + QStringLiteral("/ro.Orvane");
    prompter.answerFile(target);
    files.exportTiaoJian();
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("导出完成！")});
    EXPECT_EQ(snapshotOf(env.paths().inDataDir(QStringLiteral("erin.uOrvane"))), set);
    EXPECT_EQ(snapshotOf(target), set);
    EXPECT_EQ(bytes(tplPath), tpl);
    EXPECT_EQ(QDir(env.paths().tempDir()).entryList({QStringLiteral("condition-set-*")}, QDir::Files), QStringList());
    QFile::setPermissions(tplPath, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST_F(ConditionSetFilesOps, ExportAsksBeforeOverwriting)
{
    ConditionSetFiles files(state);
    const QString target = env.root() + QStringLiteral("/old.Orvane");
    {
        QFile f(target);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    prompter.answerFile(target);
    // The first pass answers No to the overwrite question. One yes/no message is shown, and "keep
    // me" stays in the file. The second pass answers Yes, and the file then holds the working set.
    prompter.answerMessage(PromptAnswer::No);
    files.exportTiaoJian();
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("要覆盖这个文件吗？")});
    EXPECT_EQ(prompter.records().last().buttons, PromptButtons::YesNo);
    EXPECT_EQ(bytes(target), QByteArray("keep me"));

    prompter.clear();
    prompter.answerFile(target);
    prompter.answerMessage(PromptAnswer::Yes);
    files.exportTiaoJian();
    EXPECT_EQ(prompter.lastMessage(), QStringLiteral("导出完成！"));
    EXPECT_EQ(snapshotOf(target), working());
}

TEST_F(ConditionSetFilesOps, ExportThatCannotWriteDoesNotClaimSuccess)
{
    ConditionSetFiles files(state);
    const QString target = env.root() + QStringLiteral("/folder.Orvane");
    // The chosen name is a folder, so the overwrite question is answered Yes. The write must then
    // fail with a message beginning with the export-failure text, and no completion notice may
    // appear.
    ASSERT_TRUE(QDir().mkpath(target));
    prompter.answerFile(target);
    prompter.answerMessage(PromptAnswer::Yes);
    files.exportTiaoJian();
    EXPECT_FALSE(prompter.messages().contains(QStringLiteral("导出完成！")));
    EXPECT_TRUE(prompter.lastMessage().startsWith(QStringLiteral("导出失败")));
}

TEST_F(ConditionSetFilesOps, CancelledOrMissingImportChangesNothingQuietly)
{
    ConditionSetFiles files(state);
    const QStringList before = working();
    // A cancelled dialog and a name that does not exist both return false, show nothing, and leave
    // the working set unchanged.
    EXPECT_FALSE(files.importTiaoJian());  // cancelled
    prompter.answerFile(env.root() + QStringLiteral("/nowhere.Orvane"));
    EXPECT_FALSE(files.importTiaoJian());
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(working(), before);
}

TEST_F(ConditionSetFilesOps, ImportingTheTemplateGivesTheDeliveredSetWhateverWasSaved)
{
    ConditionSetFiles files(state);
    // The template's rows are read before anything else happens. Saving dan's set in between must
    // not change the template, so importing it afterwards gives back exactly those rows.
    const QStringList delivered = snapshotOf(env.paths().templateFile());
    alterWorkingSet(9);
    ASSERT_TRUE(files.saveUserTiaoJian(QStringLiteral("dan")));
    alterWorkingSet(2);
    prompter.answerFile(env.paths().templateFile());
    EXPECT_TRUE(files.importTiaoJian());
    EXPECT_EQ(working(), delivered);
}

TEST_F(ConditionSetFilesOps, AnImportWithOtherZonesMarksTheZoneCountsStale)
{
    ConditionSetFiles files(state);
    const QString sameZones = env.root() + QStringLiteral("/same.Orvane");
    const QString otherZones = env.root() + QStringLiteral("/other.Orvane");
    // A set that differs in everything but the zones.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE=1 WHERE ID BETWEEN 1000 AND 1100"));
    prompter.answerFile(sameZones);
    files.exportTiaoJian();
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 号码特性 SET 区间3=1 WHERE 号码=7"));
    prompter.answerFile(otherZones);
    files.exportTiaoJian();
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 号码特性 SET 区间3=0 WHERE 号码=7"));

    prompter.answerFile(sameZones);
    ASSERT_TRUE(files.importTiaoJian());
    EXPECT_FALSE(state.HistoryReloadPending);
    prompter.answerFile(otherZones);
    ASSERT_TRUE(files.importTiaoJian());
    EXPECT_TRUE(state.HistoryReloadPending);

    // A file that is refused changes no zone and marks nothing.
    state.HistoryReloadPending = false;
    // Bytes that are no database are refused. That leaves the flag false, and so does
    // restoreTiaoJian, which leaves 号码特性's zones as they are.
    prompter.answerFile(env.root() + QStringLiteral("/bad.Orvane"));
    writeFileBytes(env.root() + QStringLiteral("/bad.Orvane"), "no database");
    EXPECT_FALSE(files.importTiaoJian());
    EXPECT_FALSE(state.HistoryReloadPending);
    // The restore leaves the zones as they are.
    files.restoreTiaoJian();
    EXPECT_FALSE(state.HistoryReloadPending);
}

TEST_F(ConditionSetFilesOps, RestoreGivesTheDefaultValuesAndEmptiesTheCustomGroups)
{
    ConditionSetFiles files(state);
    alterWorkingSet(6);
    const QSqlDatabase db = Sql::mainDb();
    // Usage rows 22 and 53 and alias 12 are moved away from their defaults, so the restore has
    // something to reset in each table.
    Sql::exec(db, QStringLiteral("UPDATE 过滤条件使用情况 SET 使用情况=1 WHERE 条件 IN (22, 53)"));
    Sql::exec(db, QStringLiteral("UPDATE 自定义别名 SET 别名='我的组' WHERE 序号=12"));
    const QVariant maxBefore = Sql::scalar(db, QStringLiteral("SELECT 最大值 FROM 历史数据过滤"));
    // Zones and positional lists live in 号码特性, which a restore leaves alone.
    const auto zonesAndPositions = [&] {
        QStringList rows;
        QSqlQuery q = Sql::exec(db, QStringLiteral("SELECT 区间1, 区间2, 区间3, 区间4, 第1位, 第2位, 第3位 "
                                                   "FROM 号码特性 ORDER BY 号码"));
        while (q.next())
            rows << QStringLiteral("%1%2%3%4%5%6%7").arg(q.value(0).toInt()).arg(q.value(1).toInt())
                        .arg(q.value(2).toInt()).arg(q.value(3).toInt()).arg(q.value(4).toInt())
                        .arg(q.value(5).toInt()).arg(q.value(6).toInt());
        return rows;
    };
    const QStringList zonesBefore = zonesAndPositions();

    files.restoreTiaoJian();

    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("全部过滤条件已还原为默认值！")});
    const auto count = [&](const char *sql) { return Sql::scalar(db, QString::fromUtf8(sql)).toInt(); };
    const char *groupBlocks = "(ID BETWEEN 3800 AND 3899 OR ID BETWEEN 4500 AND 4599)";
    // Outside the custom-group ID blocks 3800–3899 and 4500–4599, every VALUE must equal its row
    // in 默认过滤条件. Inside those blocks, every VALUE must be 0.
    EXPECT_EQ(count(("SELECT count(*) FROM 过滤条件 c JOIN 默认过滤条件 d USING (ID) WHERE c.VALUE<>d.VALUE AND NOT " +
                     std::string(groupBlocks)).c_str()), 0);
    EXPECT_EQ(count("SELECT VALUE FROM 过滤条件 WHERE ID=40"), 1);
    EXPECT_EQ(count(("SELECT count(*) FROM 过滤条件 WHERE VALUE<>0 AND " + std::string(groupBlocks)).c_str()), 0);
    EXPECT_EQ(count("SELECT count(*) FROM 过滤条件使用情况 c JOIN 默认过滤条件使用情况 d USING (条件) "
                    "WHERE c.使用情况<>d.使用情况"), 0);
    // All twenty custom-group columns must be zero for every number, and every alias must equal
    // its name.
    EXPECT_EQ(count("SELECT count(*) FROM 号码特性 WHERE 自定义组1+自定义组2+自定义组3+自定义组4+自定义组5+自定义组6+"
                    "自定义组7+自定义组8+自定义组9+自定义组10+自定义组11+自定义组12+自定义组13+自定义组14+自定义组15+"
                    "自定义组16+自定义组17+自定义组18+自定义组19+自定义组20<>0"), 0);
    EXPECT_EQ(count("SELECT count(*) FROM 自定义别名 WHERE 别名<>自定义名称"), 0);
    EXPECT_EQ(zonesAndPositions(), zonesBefore);
    QSqlQuery h = Sql::exec(db, QStringLiteral("SELECT 使用状态, 最小值, 最大值, 匹配值 FROM 历史数据过滤"));
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(0).toInt(), 1);
    EXPECT_EQ(h.value(1).toInt(), 5);
    // The 历史数据过滤 row becomes 1, 5, 4 in its state, minimum and match columns. Its maximum keeps
    // the 2006 that seed 6 gave it (2000 + 6).
    EXPECT_EQ(h.value(2), maxBefore);
    EXPECT_EQ(h.value(3).toInt(), 4);
}

TEST_F(ConditionSetFilesOps, RestoreThatFailsLeavesEverythingAsItWas)
{
    ConditionSetFiles files(state);
    alterWorkingSet(6);
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 自定义别名 SET 别名='我的组' WHERE 序号=1"));
    const QStringList before = working();
    // The last custom group cannot be cleared.
    Sql::exec(Sql::mainDb(), QStringLiteral("CREATE TRIGGER no_write BEFORE UPDATE ON 自定义别名 WHEN NEW.序号=20 "
                                            "BEGIN SELECT RAISE(ABORT, '磁盘已满'); END"));
    files.restoreTiaoJian();
    ASSERT_EQ(prompter.messages().size(), 1);
    EXPECT_TRUE(prompter.lastMessage().contains(QStringLiteral("磁盘已满")));
    EXPECT_EQ(working(), before);
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT 别名 FROM 自定义别名 WHERE 序号=1")).toString(),
              QStringLiteral("我的组"));
}

}  // namespace
