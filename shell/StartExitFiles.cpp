#include "shell/StartExitFiles.h"

#include "store/Seams.h"
#include "store/TextHelpers.h"

namespace StartExitFiles {

namespace {
// The engine lock limit every start sets (the file is written only when it changes).
constexpr qint32 kMaxLocksPerFile = 143165576;
// The message of a start with neither an archive nor a copy, stored scrambled.
const QString kTextKey = QStringLiteral("Mainform");
const QString kNoDatabase = QStringLiteral("＄裈完斳釐诺／衏迓泘旣庒税／头严仹斊捱敳");
const QString kReinstall = QStringLiteral("(文件丢失,需要重新安装!)");

// The line naming where a damaged archive was put aside, or that it stayed.
QString keptAsideLine(const WorkingDatabase &db)
{
    if (db.damagedArchiveKeptInPlace())
        return QStringLiteral("\r\n损坏的数据文件无法另存，保留在原处，退出时不会覆盖它：") + db.paths().dataArchiveFile();
    return db.damagedArchiveKeptAs().isEmpty()
               ? QString()
               : QStringLiteral("\r\n损坏的数据文件已另存为：") + db.damagedArchiveKeptAs();
}

// The line naming where the sound state that was not restored is kept.
QString otherStateLine(const WorkingDatabase &db, bool fromCopy)
{
    const QString what = fromCopy ? QStringLiteral("上次退出时保存的备份") : QStringLiteral("上次启动时保存的数据库副本");
    if (!db.otherStateKeptAs().isEmpty())
        return QStringLiteral("\r\n") + what + QStringLiteral("也完好，已另存为：") + db.otherStateKeptAs();
    if (db.backupKeptInPlace() && !db.damagedBackupKeptInPlace())
        return QStringLiteral("\r\n") + what + QStringLiteral("也完好，但无法另存，保留在原处，退出时不会覆盖它：") +
               db.paths().exitArchiveFile();
    return QString();
}

// The lines naming where a damaged copy or backup was moved, or that it stayed.
QString damagedStatesLines(const WorkingDatabase &db)
{
    QString lines;
    if (!db.damagedCopyKeptAs().isEmpty())
        lines += QStringLiteral("\r\n损坏的数据库副本已另存为：") + db.damagedCopyKeptAs();
    if (!db.damagedBackupKeptAs().isEmpty())
        lines += QStringLiteral("\r\n损坏的备份已另存为：") + db.damagedBackupKeptAs();
    if (db.damagedBackupKeptInPlace())
        lines += QStringLiteral("\r\n损坏的备份无法另存，保留在原处，退出时不会覆盖它：") + db.paths().exitArchiveFile();
    return lines;
}

// How a message about the archive begins: it was damaged, or not there.
QString archiveWas(const WorkingDatabase &db)
{
    return db.archiveWasMissing() ? QStringLiteral("数据文件不存在，") : QStringLiteral("数据文件已损坏，");
}
}  // namespace

bool prepare(WorkingDatabase &db, Prompter &ask)
{
    db.setJetMaxLocksPerFile(kMaxLocksPerFile);
    switch (db.prepareForStart()) {
    case WorkingDatabase::StartFiles::NoDatabase:
        ask.message(TextHelpers::descrambleText(kNoDatabase, 0, kTextKey));
        return false;
    case WorkingDatabase::StartFiles::Damaged:
        ask.message(archiveWas(db) + QStringLiteral("数据库副本和备份也无法使用！") + kReinstall, PromptIcon::Information);
        return false;
    case WorkingDatabase::StartFiles::ReadyFromCopy:
        ask.message(archiveWas(db) + QStringLiteral("已改用上次启动时保存的数据库副本，上次运行中的修改可能已经丢失。") +
                        keptAsideLine(db) + otherStateLine(db, true) + damagedStatesLines(db),
                    PromptIcon::Information);
        return true;
    case WorkingDatabase::StartFiles::ReadyFromBackup:
        ask.message(archiveWas(db) + QStringLiteral("已改用上次退出时保存的备份（Bak 文件夹），数据为上次退出时的状态。") +
                        keptAsideLine(db) + otherStateLine(db, false) + damagedStatesLines(db),
                    PromptIcon::Information);
        return true;
    case WorkingDatabase::StartFiles::Ready:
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
