#include "session/StartExitFiles.h"

#include "store/Errors.h"
#include "store/Seams.h"
#include "store/TextHelpers.h"

#include <QDir>

namespace StartExitFiles {

namespace {
using SavedStates::Found;
using SavedStates::Which;
using Look = DatabaseCheck::Look;
using Verdict = DatabaseCheck::Verdict;

// The engine lock limit every start sets (the file is written only when it changes).
constexpr qint32 kMaxLocksPerFile = 143165576;
// The message of a start with neither an archive nor a copy, stored scrambled.
const QString kTextKey = QStringLiteral("Mainform");
const QString kNoDatabase = QStringLiteral("＄裈完斳釐诺／衏迓泘旣庒税／头严仹斊捱敳");
const QString kNewLine = QStringLiteral("\r\n");

// The three files as the user is told of them.
QString named(Which which)
{
    switch (which) {
    case Which::Archive:
        return QStringLiteral("数据文件");
    case Which::Copy:
        return QStringLiteral("数据库副本");
    case Which::Backup:
        return QStringLiteral("备份");
    }
    return QString();
}

// Why a file that was not taken cannot be used.
QString whyUnusable(const Found &f)
{
    switch (f.look) {
    case Look::Missing:
        return QStringLiteral("不存在");
    case Look::Link:
        return QStringLiteral("是一个链接（程序不会通过链接读取数据）");
    case Look::Folder:
        return QStringLiteral("是一个文件夹，不是文件");
    case Look::Special:
        return QStringLiteral("不是普通文件（是管道、设备或套接字）");
    case Look::NoPermission:
        return QStringLiteral("没有读取权限");
    case Look::CannotOpen:
        return QStringLiteral("无法打开");
    case Look::File:
        break;
    }
    switch (f.verdict) {
    case Verdict::Foreign:
        return QStringLiteral("不是本程序写入的（含有本程序不会写入的数据对象）");
    case Verdict::CannotOpen:
        return QStringLiteral("无法打开");
    case Verdict::Sound:
        return QStringLiteral("完好");
    case Verdict::Damaged:
    case Verdict::Missing:
        break;
    }
    return QStringLiteral("已损坏");
}

// What the user can do about it, where the file itself is in the way.
QString remedy(const Found &f)
{
    switch (f.look) {
    case Look::Link:
        return QStringLiteral("请用它指向的文件本身替换它");
    case Look::Folder:
    case Look::Special:
        return QStringLiteral("请把它移出数据文件夹");
    case Look::NoPermission:
        return QStringLiteral("请给它加上读写权限（例如：chmod u+rw 文件名）");
    default:
        return QString();
    }
}

// The files' word for a state that was not usable: another program's, or
// damaged (no file at all too; the list of the files says what it is).
QString unusableWord(const Found &f)
{
    return f.verdict == Verdict::Foreign ? QStringLiteral("不是本程序写入的") : QStringLiteral("损坏的");
}

// How a message about the archive begins: it was damaged, another
// program's, or not there.
QString archiveWas(const WorkingDatabase &db)
{
    const Found &archive = db.found(Which::Archive);
    if (db.archiveWasMissing())
        return QStringLiteral("数据文件不存在，");
    return archive.verdict == Verdict::Foreign ? QStringLiteral("数据文件不是本程序写入的，")
                                               : QStringLiteral("数据文件已损坏，");
}

// Each of the three files with why it cannot be used, under the data folder.
QString fileLines(const WorkingDatabase &db)
{
    QString lines = kNewLine + QStringLiteral("数据文件夹：") + db.paths().dataDir();
    for (Which which : {Which::Archive, Which::Copy, Which::Backup}) {
        const Found &f = db.found(which);
        const QString fix = remedy(f);
        lines += kNewLine + named(which) + QLatin1Char(' ') + f.path + QStringLiteral("：") + whyUnusable(f) +
                 (fix.isEmpty() ? QString() : QStringLiteral("，") + fix) + QStringLiteral("。");
    }
    return lines;
}

// The states a start kept aside earlier, which the user may put back.
QStringList statesKeptEarlier(const AppPaths &paths)
{
    return QDir(paths.dataDir())
        .entryList({AppPaths::archiveName() + QStringLiteral(".backup-*"), AppPaths::archiveName() + QStringLiteral(".kept-*"),
                    AppPaths::databaseCopyName() + QStringLiteral(".kept-*")},
                   QDir::Files, QDir::Name);
}

// The start ends: nothing the program could use.
QString nothingUsableText(const WorkingDatabase &db, const QString &headline)
{
    QString text = headline + fileLines(db);
    text += kNewLine + QStringLiteral("重新安装程序不会改变数据文件夹，也不能找回这些数据。可以这样处理：退出后，把在别处保存的 ") +
            AppPaths::archiveName() + QStringLiteral("（例如另一台电脑或移动硬盘上的）放进数据文件夹；或者把以前另存的 ") +
            AppPaths::archiveName() + QStringLiteral(".backup-… 或 ") + AppPaths::archiveName() +
            QStringLiteral(".kept-… 改名为 ") + AppPaths::archiveName() + QStringLiteral("（") +
            AppPaths::databaseCopyName() + QStringLiteral(".kept-… 改名为 ") + AppPaths::databaseCopyName() +
            QStringLiteral("），再启动程序。");
    const QStringList kept = statesKeptEarlier(db.paths());
    if (!kept.isEmpty())
        text += kNewLine + QStringLiteral("数据文件夹中以前另存的数据：") + kept.join(QStringLiteral("、"));
    text += kNewLine + QStringLiteral("如果要从空的数据重新开始，请把上面三个文件移出数据文件夹（不要删除，以后可能还用得上），程序会放入初始数据。");
    return text;
}

// The start ends: a state it may not read might hold the most.
QString unreadableText(const WorkingDatabase &db)
{
    const Which which = db.found(Which::Copy).verdict == Verdict::CannotOpen ? Which::Copy : Which::Backup;
    const Found &f = db.found(which);
    const QString what = which == Which::Copy ? QStringLiteral("数据库副本") : QStringLiteral("备份文件");
    const QString why = f.look == Look::NoPermission ? QStringLiteral("没有读取权限") : QStringLiteral("无法打开这个文件");
    return QStringLiteral("无法打开") + what + QStringLiteral("：") + f.path + kNewLine + QStringLiteral("原因：") + why +
           QStringLiteral("。") + kNewLine + archiveWas(db) +
           QStringLiteral("不知道这个文件是否保存着最新的数据，所以程序没有使用或改动任何数据文件。") +
           fileLines(db) + kNewLine + QStringLiteral("请让这个文件可以读取，然后重新启动程序。");
}

// The line naming where a damaged archive was put aside, or that it stayed.
QString keptAsideLine(const WorkingDatabase &db)
{
    const QString word = unusableWord(db.found(Which::Archive));
    if (db.damagedArchiveKeptInPlace())
        return kNewLine + word + QStringLiteral("数据文件无法另存，保留在原处，退出时不会覆盖它：") + db.paths().dataArchiveFile();
    return db.damagedArchiveKeptAs().isEmpty()
               ? QString()
               : kNewLine + word + QStringLiteral("数据文件已另存为：") + db.damagedArchiveKeptAs();
}

QString heldText(const std::optional<DatabaseCheck::Held> &held, bool draws)
{
    if (!held)
        return QStringLiteral("无法读出");
    return draws ? QStringLiteral("%1 期").arg(held->draws) : QStringLiteral("%1 注").arg(held->bets);
}

// Which of the two holds more of one kind.
QString moreOf(qint64 taken, qint64 kept, const QString &takenName, const QString &keptName)
{
    if (taken == kept)
        return QStringLiteral("一样多");
    return (taken > kept ? takenName : keptName) + QStringLiteral("较多");
}

// What told the state taken from the one kept aside, when it was not the
// order their exits wrote, and which of the two holds more.
QString evidenceLines(const WorkingDatabase &db, const QString &taken, const QString &kept, const QString &putBack)
{
    QString text = kNewLine;
    switch (db.keptBy()) {
    case SavedStates::Evidence::Order:
        return QString();
    case SavedStates::Evidence::Time:
        text += QStringLiteral("两者哪个较新只能按文件时间判断，而文件时间可能不准。");
        break;
    case SavedStates::Evidence::EqualTimes:
        text += QStringLiteral("两者的文件时间相同，无法判断哪个较新，按规则使用了") + taken + QStringLiteral("。");
        break;
    case SavedStates::Evidence::FutureTime:
        text += QStringLiteral("有文件的时间晚于现在（电脑的时钟可能设置有误），无法据此判断哪个较新，按规则使用了") + taken +
                QStringLiteral("。");
        break;
    }
    const std::optional<DatabaseCheck::Held> &t = db.takenHeld(), &k = db.keptHeld();
    text += kNewLine + QStringLiteral("开奖数据：本次使用的%1 %2，另存的%3 %4").arg(taken, heldText(t, true), kept, heldText(k, true));
    if (t && k)
        text += QStringLiteral("，") + moreOf(t->draws, k->draws, taken, kept);
    text += QStringLiteral("；投注号码：%1 %2，%3 %4").arg(taken, heldText(t, false), kept, heldText(k, false));
    if (t && k)
        text += QStringLiteral("，") + moreOf(t->bets, k->bets, taken, kept);
    text += QStringLiteral("。");
    if (t && k && (k->draws > t->draws || k->bets > t->bets))
        text += kNewLine + QStringLiteral("如果另存的") + kept + QStringLiteral("才是最新的，请退出程序后") + putBack +
                QStringLiteral("，再启动程序。");
    return text;
}

// How to go back to a state kept aside: an archive, or a copy.
QString putBackArchive()
{
    return QStringLiteral("把 Bak 文件夹中的 %1 移出数据文件夹，再用另存的文件替换 %1").arg(AppPaths::archiveName());
}
QString putBackCopy()
{
    return QStringLiteral("把 %1 和 Bak 文件夹中的 %1 移出数据文件夹，再把另存的文件改名为 %2")
        .arg(AppPaths::archiveName(), AppPaths::databaseCopyName());
}

// The lines naming where the sound state that was not restored is kept.
QString otherStateLines(const WorkingDatabase &db, bool fromCopy)
{
    const QString taken = fromCopy ? QStringLiteral("数据库副本") : QStringLiteral("备份");
    const QString kept = fromCopy ? QStringLiteral("备份") : QStringLiteral("数据库副本");
    const QString what = fromCopy ? QStringLiteral("上次退出时保存的备份") : QStringLiteral("上次启动时保存的数据库副本");
    QString line;
    if (!db.otherStateKeptAs().isEmpty())
        line = kNewLine + what + QStringLiteral("也完好，已另存为：") + db.otherStateKeptAs();
    else if (db.backupKeptInPlace() && !db.damagedBackupKeptInPlace())
        line = kNewLine + what + QStringLiteral("也完好，但无法另存，保留在原处，退出时不会覆盖它：") + db.paths().exitArchiveFile();
    else
        return QString();
    return line + evidenceLines(db, taken, kept, fromCopy ? putBackArchive() : putBackCopy());
}

// The lines naming where a damaged copy or backup was moved, or that it stayed.
QString damagedStatesLines(const WorkingDatabase &db)
{
    QString lines;
    if (!db.damagedCopyKeptAs().isEmpty())
        lines += kNewLine + unusableWord(db.found(Which::Copy)) + QStringLiteral("数据库副本已另存为：") + db.damagedCopyKeptAs();
    if (!db.damagedBackupKeptAs().isEmpty())
        lines += kNewLine + unusableWord(db.found(Which::Backup)) + QStringLiteral("备份已另存为：") + db.damagedBackupKeptAs();
    if (db.damagedBackupKeptInPlace())
        lines += kNewLine + unusableWord(db.found(Which::Backup)) + QStringLiteral("备份无法另存，保留在原处，退出时不会覆盖它：") +
                 db.paths().exitArchiveFile();
    return lines;
}

// A backup newer than the sound archive was taken.
QString newerBackupText(const WorkingDatabase &db)
{
    if (db.keptBy() == SavedStates::Evidence::Order)
        return QStringLiteral("上次退出时只保存完了备份（Bak 文件夹），数据文件没有来得及更新：已改用备份，上次运行中的修改都在。");
    QString text = QStringLiteral("上次退出时保存的备份（Bak 文件夹）比数据文件新，已改用备份。");
    if (!db.otherStateKeptAs().isEmpty())
        text += kNewLine + QStringLiteral("原来的数据文件也完好，已另存为：") + db.otherStateKeptAs();
    else if (db.damagedArchiveKeptInPlace())
        text += kNewLine + QStringLiteral("原来的数据文件也完好，但无法另存，保留在原处，退出时不会覆盖它：") +
                db.paths().dataArchiveFile();
    return text + evidenceLines(db, QStringLiteral("备份"), QStringLiteral("数据文件"), putBackArchive());
}
// A sound archive was taken and the copy beside it is of a later exit.
QString newerCopyText(const WorkingDatabase &db)
{
    const QString copy = db.paths().databaseBackupFile();
    QString text = QStringLiteral("上次启动时保存的数据库副本比数据文件新（数据文件可能被换成了较早的文件），程序使用了数据文件。");
    text += db.otherStateKeptAs().isEmpty()
                ? kNewLine + QStringLiteral("数据库副本无法另存，保留在原处：") + copy
                : kNewLine + QStringLiteral("数据库副本已另存为：") + db.otherStateKeptAs();
    const std::optional<DatabaseCheck::Held> &t = db.takenHeld(), &k = db.keptHeld();
    text += kNewLine + QStringLiteral("开奖数据：数据文件 %1，数据库副本 %2；投注号码：数据文件 %3，数据库副本 %4。")
                           .arg(heldText(t, true), heldText(k, true), heldText(t, false), heldText(k, false));
    if (!db.otherStateKeptAs().isEmpty())
        text += kNewLine + QStringLiteral("如果数据库副本才是要用的数据，请退出程序后") + putBackCopy() +
                QStringLiteral("，再启动程序。");
    return text;
}
}  // namespace

bool prepare(WorkingDatabase &db, Prompter &ask)
{
    db.setJetMaxLocksPerFile(kMaxLocksPerFile);
    switch (db.prepareForStart()) {
    case WorkingDatabase::StartFiles::NoDatabase:
        ask.message(TextHelpers::descrambleText(kNoDatabase, 0, kTextKey));
        return false;
    case WorkingDatabase::StartFiles::Unreadable:
        throw AppError(unreadableText(db));
    case WorkingDatabase::StartFiles::Damaged:
        ask.message(nothingUsableText(db, archiveWas(db) + QStringLiteral("数据库副本和备份也无法使用！")),
                    PromptIcon::Information);
        return false;
    case WorkingDatabase::StartFiles::ReadyFromCopy:
        ask.message(archiveWas(db) + QStringLiteral("已改用上次启动时保存的数据库副本，上次运行中的修改可能已经丢失。") +
                        keptAsideLine(db) + otherStateLines(db, true) + damagedStatesLines(db),
                    PromptIcon::Information);
        return true;
    case WorkingDatabase::StartFiles::ReadyFromBackup:
        ask.message(archiveWas(db) + QStringLiteral("已改用上次退出时保存的备份（Bak 文件夹），数据为上次退出时的状态。") +
                        keptAsideLine(db) + otherStateLines(db, false) + damagedStatesLines(db),
                    PromptIcon::Information);
        return true;
    case WorkingDatabase::StartFiles::ReadyFromNewerBackup:
        ask.message(newerBackupText(db), PromptIcon::Information);
        return true;
    case WorkingDatabase::StartFiles::Ready:
        if (db.newerCopyFound())
            ask.message(newerCopyText(db), PromptIcon::Information);
        return true;
    }
    return true;
}

void save(WorkingDatabase &db, Prompter &ask)
{
    // A damaged database is never packed; a failure leaves the previous archive.
    switch (db.saveAtExit()) {
    case WorkingDatabase::ExitFiles::Saved:
        break;
    case WorkingDatabase::ExitFiles::SavedInBackupOnly:
        ask.message(QStringLiteral("数据文件无法更新，本次运行的修改已保存在备份中，下次启动时程序会使用它：") +
                        db.paths().exitArchiveFile() + kNewLine + db.paths().dataArchiveFile(),
                    PromptIcon::Exclamation);
        break;
    case WorkingDatabase::ExitFiles::Damaged:
        ask.message(QStringLiteral("数据库已损坏，本次运行的修改无法保存，数据文件保留上次退出时的内容！\r\n") +
                        db.paths().dataArchiveFile(),
                    PromptIcon::Critical);
        break;
    case WorkingDatabase::ExitFiles::Failed:
        ask.message(QStringLiteral("保存数据失败，本次运行的修改未能写入数据文件！\r\n") + db.paths().dataArchiveFile(),
                    PromptIcon::Critical);
        break;
    }
}

}  // namespace StartExitFiles
