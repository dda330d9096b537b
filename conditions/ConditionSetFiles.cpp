#include "conditions/ConditionSetFiles.h"

#include "conditions/ConditionSetCopy.h"
#include "conditions/ConditionStore.h"
#include "store/ChosenFile.h"
#include "store/DataArchive.h"
#include "store/Seams.h"
#include "store/Sql.h"
#include "store/TextHelpers.h"
#include "store/WorkingDatabase.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QUuid>

#include <cstdio>
#include <optional>

namespace {

const QString kUserFileSuffix = QStringLiteral(".uOrvane");

// A condition file on a connection of its own, closed when it goes.
class FileConnection {
public:
    FileConnection(const QString &path, bool readOnly)
        : m_name(QStringLiteral("condition-file-") + QUuid::createUuid().toString(QUuid::WithoutBraces)),
          m_db(WorkingDatabase::openFile(m_name, path, readOnly))
    {
        // A file from elsewhere gets no say in what its schema may run.
        QSqlQuery(m_db).exec(QStringLiteral("PRAGMA trusted_schema=OFF"));
    }
    ~FileConnection()
    {
        m_db.close();
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    FileConnection(const FileConnection &) = delete;
    FileConnection &operator=(const FileConnection &) = delete;
    const QSqlDatabase &db() const { return m_db; }

private:
    QString m_name;
    QSqlDatabase m_db;
};

}  // namespace

void ConditionSetFiles::say(const QString &text) const
{
    // During the session's end nobody answers a box, and the exit must go
    // on to pack the run: what went wrong is noted instead.
    if (m_state.SessionEnding) {
        const QString line = QString(text).replace(QLatin1String("\r\n"), QLatin1String(" "));
        std::fprintf(stderr, "%s\n", line.toLocal8Bit().constData());
        std::fflush(stderr);
        return;
    }
    Seams::prompter().message(text);
}

const QString &ConditionSetFiles::guestUser()
{
    static const QString guest = QStringLiteral("临时用户");
    return guest;
}

ConditionSetFiles::ConditionSetFiles(AppState &state) : m_state(state), m_paths(state.paths) {}

bool ConditionSetFiles::isSafeUserName(const QString &name)
{
    if (name.isEmpty() || name.size() > kMaxUserNameLength || name.startsWith(QLatin1Char('.')) ||
        name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c == QLatin1Char('/') || c == QLatin1Char('\\') || c.category() == QChar::Other_Control ||
            c.category() == QChar::Other_Format || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

QString ConditionSetFiles::userFilePath(const QString &user) const
{
    if (!isSafeUserName(user))
        return QString();
    return m_paths.inDataDir(user + kUserFileSuffix);
}

bool ConditionSetFiles::saveUserTiaoJian(const QString &user)
{
    if (user == guestUser())
        return false;
    return writeUserFile(user);
}

bool ConditionSetFiles::writeUserFile(const QString &user)
{
    const QString target = userFilePath(user);
    if (target.isEmpty())
        return false;
    return writeSetTo(target, QStringLiteral("用户条件文件保存失败："));
}

QString ConditionSetFiles::fillTemplateCopy()
{
    // The delivered template is only read: the set goes into a private copy
    // of it, which then replaces the target whole.
    const QString tpl = m_paths.templateFile();
    if (!QFileInfo(tpl).isFile()) {
        say(QStringLiteral("数据模板文件丢失无法导出，请重新安装！"));
        return QString();
    }
    const QString scratch = m_paths.tempDir() + QStringLiteral("/condition-set-") +
                            QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".tmp");
    if (!QFile::copy(tpl, scratch)) {
        say(QStringLiteral("无法复制数据模板文件：") + tpl);
        return QString();
    }
    QFile::setPermissions(scratch, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    try {
        FileConnection file(scratch, false);
        ConditionSetCopy::checkFile(file.db());
        ConditionSetCopy::copy(Sql::mainDb(), file.db());
    } catch (const AppError &e) {
        QFile::remove(scratch);
        say(e.text());
        return QString();
    }
    return scratch;
}

bool ConditionSetFiles::writeSetTo(const QString &target, const QString &failureMessage)
{
    const QString scratch = fillTemplateCopy();
    if (scratch.isEmpty())
        return false;
    // Committed whole (temporary file beside the target, flush, rename) or not
    // at all, so the result says whether the file really holds the set.
    const bool ok = DataArchive::replaceFileAtomically(scratch, target);
    QFile::remove(scratch);
    if (!ok)
        say(failureMessage + target);
    return ok;
}

QStringList ConditionSetFiles::zoneDivision()
{
    QStringList rows;
    QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT 号码, 区间1, 区间2, 区间3, 区间4 FROM 号码特性 ORDER BY 号码"));
    while (q.next())
        rows << QStringLiteral("%1:%2%3%4%5")
                    .arg(q.value(0).toInt())
                    .arg(q.value(1).toInt() != 0)
                    .arg(q.value(2).toInt() != 0)
                    .arg(q.value(3).toInt() != 0)
                    .arg(q.value(4).toInt() != 0);
    return rows;
}

void ConditionSetFiles::noteZoneChange(const QStringList &before)
{
    // The stored zone counts of the draws follow the division; the history
    // tab recounts them at its next visit.
    if (zoneDivision() != before)
        m_state.HistoryReloadPending = true;
}

QString ConditionSetFiles::formatErrorText(const QString &why)
{
    return QStringLiteral("文件格式错误无法导入数据！\r\n") + why;
}

namespace {

// A file SQLite would play into the database it opens: the set is partly
// there, and only the program that holds the file open can put it in.
QString whyLogBeside(const QString &path)
{
    const QFileInfo file(path);
    const QString base = file.canonicalFilePath().isEmpty() ? file.absoluteFilePath() : file.canonicalFilePath();
    for (const char *suffix : {"-wal", "-journal"}) {
        const QFileInfo log(base + QLatin1String(suffix));
        if (log.exists() && log.size() > 0)
            return QStringLiteral("文件的一部分数据还在旁边的日志文件“%1”中，可能有程序正在使用这个文件，请关闭那个程序后再导入！")
                .arg(log.fileName());
    }
    return QString();
}

// SQLite's own text is no text for a box: a storage fault (a damaged file,
// a full disk) has the user's words, anything else the words given.
QString dbErrorText(const DbError &e, const QString &otherwise)
{
    return e.isStorageFault() ? e.text() : otherwise;
}

}  // namespace

bool ConditionSetFiles::loadFile(const QString &path, QString *error)
{
    const QString shownPath = QDir::toNativeSeparators(path);
    const auto refuse = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    // SQLite would wait on a FIFO for a writer; what is no file is no set,
    // and a file larger than any set is refused before it is read.
    if (const QString why = ChosenFile::whyNotReadable(path, kMaxFileBytes); !why.isEmpty())
        return refuse(ChosenFile::cannotReadText(shownPath, why));
    if (const QString why = whyLogBeside(path); !why.isEmpty())
        return refuse(formatErrorText(why));
    // SQLite reads a private copy, made in one reading and checked to be the
    // file as it was: it writes its journals beside the file it opens, never
    // beside the user's, and nothing reads the user's file twice.
    const QString copy = m_paths.tempDir() + QStringLiteral("/condition-read-") +
                         QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".tmp");
    const auto dropCopy = qScopeGuard([&] {
        QFile::remove(copy);
        DataArchive::removeJournals(copy);
    });
    if (QString why; !ChosenFile::copyPrivately(path, copy, &why, kMaxFileBytes))
        return refuse(ChosenFile::cannotReadText(shownPath, why));
    try {
        const QStringList zones = zoneDivision();
        {
            std::optional<FileConnection> file;
            try {
                file.emplace(copy, true);
            } catch (const DbError &e) {
                return refuse(formatErrorText(dbErrorText(e, QStringLiteral("文件不是有效的过滤条件文件！"))));
            }
            ConditionSetCopy::checkFile(file->db());
            ConditionSetCopy::copy(file->db(), Sql::mainDb());
        }
        noteZoneChange(zones);
        return true;
    } catch (const ConditionSetError &e) {
        return refuse(formatErrorText(e.text()));
    } catch (const DbError &e) {
        // The set was sound; the working tables did not take it.
        return refuse(formatErrorText(dbErrorText(e, QStringLiteral("过滤条件无法写入当前的数据库！"))));
    } catch (const AppError &e) {
        return refuse(formatErrorText(e.text()));
    }
}

QString ConditionSetFiles::defaultExportName()
{
    const QDate today = Seams::clock().today();
    return QStringLiteral("条件设置%1%2.Orvane")
        .arg(today.month(), 2, 10, QLatin1Char('0'))
        .arg(today.day(), 2, 10, QLatin1Char('0'));
}

void ConditionSetFiles::exportTiaoJian()
{
    // Checked before the dialog, as the set is written only once a target is chosen.
    if (!QFileInfo(m_paths.templateFile()).isFile()) {
        say(QStringLiteral("数据模板文件丢失无法导出，请重新安装！"));
        return;
    }
    FileDialogRequest request{FileDialogMode::Save, QStringLiteral("保存文件"), QStringLiteral("Orvane"),
                              QStringLiteral("过滤条件"), defaultExportName()};
    // The question below is the one asked, of the name with its extension.
    request.confirmOverwrite = false;
    const QString target = Seams::prompter().fileDialog(request);
    if (target.isEmpty())
        return;
    if (QFileInfo::exists(target) &&
        Seams::prompter().message(QStringLiteral("要覆盖这个文件吗？"), PromptIcon::None, PromptButtons::YesNo) !=
            PromptAnswer::Yes)
        return;
    if (writeSetTo(target, QStringLiteral("导出失败，无法写入文件：")))
        say(QStringLiteral("导出完成！"));
}

bool ConditionSetFiles::importTiaoJian()
{
    const QString source = showFileDialog(QStringLiteral("open"), QStringLiteral("选择文件"), QStringLiteral("Orvane"),
                                          QStringLiteral("过滤条件"), QString());
    // A name that is not there ends quietly.
    if (source.isEmpty() || !QFileInfo::exists(source))
        return false;
    // Anything there that is no readable file (a folder, a FIFO, a device, a
    // file the user may not read, one too large) is said as such, not as a
    // format error; a refused set says why.
    if (QString error; !loadFile(source, &error)) {
        say(error);
        return false;
    }
    say(QStringLiteral("导入完成！"));
    return true;
}

void ConditionSetFiles::copyDefaults(int useState, int matchValue, bool setWindow, int window)
{
    const QSqlDatabase db = Sql::mainDb();
    Transaction tr(db);
    // By key: a row without a default keeps its value, none is shifted.
    Sql::exec(db, QStringLiteral("UPDATE 过滤条件 SET VALUE=(SELECT d.VALUE FROM 默认过滤条件 d WHERE d.ID=过滤条件.ID) "
                                 "WHERE ID IN (SELECT ID FROM 默认过滤条件)"));
    Sql::exec(db, QStringLiteral("UPDATE 过滤条件使用情况 SET 使用情况=(SELECT d.使用情况 FROM 默认过滤条件使用情况 d "
                                 "WHERE d.条件=过滤条件使用情况.条件) WHERE 条件 IN (SELECT 条件 FROM 默认过滤条件使用情况)"));
    if (setWindow)
        Sql::exec(db, QStringLiteral("UPDATE 历史数据过滤 SET 使用状态=?, 最小值=?, 匹配值=?"),
                  {useState, window, matchValue});
    else
        Sql::exec(db, QStringLiteral("UPDATE 历史数据过滤 SET 使用状态=?, 匹配值=?"), {useState, matchValue});
    tr.commit();
}

bool ConditionSetFiles::restoreTiaoJian()
{
    try {
        const QStringList zones = zoneDivision();
        Transaction tr(Sql::mainDb());
        copyDefaults(1, 4, true, 5);
        // Every custom group goes, also the allowed counts the defaults brought back.
        ConditionStore store(m_state);
        for (int group = 1; group <= 20; ++group)
            store.clearZDYgroup(group);
        tr.commit();
        noteZoneChange(zones);
    } catch (const AppError &e) {
        say(e.text());
        return false;
    }
    say(QStringLiteral("全部过滤条件已还原为默认值！"));
    return true;
}
