#include "session/UserAccounts.h"

#include "session/PasswordHash.h"
#include "store/DataChanges.h"
#include "store/ChosenFile.h"
#include "store/Seams.h"
#include "store/Sql.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>

namespace {

// Blanks before and after a typed text do not count.
QString trimBlanks(const QString &text)
{
    qsizetype from = 0;
    qsizetype to = text.size();
    while (from < to && text.at(from) == QLatin1Char(' '))
        ++from;
    while (to > from && text.at(to - 1) == QLatin1Char(' '))
        --to;
    return text.mid(from, to - from);
}

QString isoDate(const QDate &d) { return d.toString(Qt::ISODate); }

// Said after a user file that did not load: what may still be in it stays.
const QString kFileKeptLine = QStringLiteral("\r\n本次登录的条件设置不会保存到该用户文件，文件保持原样。");

}  // namespace

UserAccounts::UserAccounts(AppState &state) : m_state(state), m_files(state) {}

QStringList UserAccounts::userNames()
{
    QStringList names;
    QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT 用户名 FROM 用户表 ORDER BY 用户名 ASC"));
    while (q.next())
        names << q.value(0).toString();
    return names;
}

bool UserAccounts::cmdOK_Click(const QString &nameText, const QString &passwordText)
{
    Prompter &ask = Seams::prompter();
    const QString name = trimBlanks(nameText);
    const QString password = trimBlanks(passwordText);
    if (name.isEmpty()) {
        ask.message(QStringLiteral("用户名不能为空！"), PromptIcon::Critical);
        return false;
    }
    // The name becomes the name of the user's file in the program folder.
    if (!ConditionSetFiles::isSafeUserName(name)) {
        ask.message(QStringLiteral("用户名不能超过%1个字符，不能以“.”开头，也不能含有“/”、“\\”、“..”或控制字符！")
                        .arg(ConditionSetFiles::kMaxUserNameLength),
                    PromptIcon::Critical);
        return false;
    }
    try {
        // Names compare without regard to case; the stored spelling is the user's.
        QSqlQuery q = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT 用户名, 密码 FROM 用户表 WHERE 用户名=?"), {name});
        if (!q.next()) {
            q = QSqlQuery();
            if (ask.message(QStringLiteral("用户不存在，要以当前的用户名及密码来建立新用户吗？"), PromptIcon::None,
                            PromptButtons::YesNo) != PromptAnswer::Yes)
                return false;
            Sql::exec(Sql::mainDb(), QStringLiteral("INSERT INTO 用户表 (用户名, 密码, 最后登陆时间) VALUES (?, ?, NULL)"),
                      {name, PasswordHash::make(password)});
            // A new user starts from the factory conditions in a file of his
            // own; the login goes on even when either failed.
            restoreTiaoJian();
            m_files.writeUserFile(name);
            onLoginOK(name);
            return true;
        }
        const QString user = q.value(0).toString();
        const QString stored = q.value(1).toString();
        q = QSqlQuery();
        if (user != ConditionSetFiles::guestUser() && !PasswordHash::verify(password, stored)) {
            ask.message(QStringLiteral("密码错误！(注意大小写区分)"));
            return false;
        }
        onLoginOK(user);
        return true;
    } catch (const AppError &e) {
        ask.message(e.text(), PromptIcon::Critical);
        return false;
    }
}

bool UserAccounts::onLoginOK(const QString &user)
{
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 用户表 SET 最后登陆时间=? WHERE 用户名=?"),
              {isoDate(Seams::clock().today()), user});
    const bool loaded = loadUserTiaoJian(user);
    m_userFileLoaded = loaded;
    m_state.CurrentUserName = user;
    purgeIdleUsers();
    deleteRiZhi();
    return loaded;
}

void UserAccounts::purgeIdleUsers()
{
    const QString cutoff = isoDate(Seams::clock().today().addDays(-kIdleDays));
    const QString guest = ConditionSetFiles::guestUser();
    QStringList idle;
    {
        QSqlQuery q = Sql::exec(Sql::mainDb(),
                                QStringLiteral("SELECT 用户名 FROM 用户表 WHERE 最后登陆时间<=? AND 用户名<>?"),
                                {cutoff, guest});
        while (q.next())
            idle << q.value(0).toString();
    }
    for (const QString &name : idle) {
        // A name that could not be a file name has no file to remove.
        const QString file = m_files.userFilePath(name);
        if (!file.isEmpty())
            QFile::remove(file);
    }
    Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 用户表 WHERE 最后登陆时间<=? AND 用户名<>?"), {cutoff, guest});
}

bool UserAccounts::restoreTiaoJian()
{
    try {
        ConditionSetFiles::copyDefaults(0, 5, false);
        return true;
    } catch (const AppError &e) {
        Seams::prompter().message(e.text());
        return false;
    }
}

bool UserAccounts::loadUserTiaoJian(const QString &user)
{
    const QString file = m_files.userFilePath(user);
    if (file.isEmpty() || !QFile::exists(file))
        return true;
    // An intact file the program may not read is no damaged file: say which,
    // and why (a FIFO in its place is refused at once, never waited on).
    if (const QString why = ChosenFile::whyNotReadable(file); !why.isEmpty()) {
        Seams::prompter().message(QStringLiteral("用户文件无法读取,无法打开：") + QDir::toNativeSeparators(file) +
                                  QStringLiteral("\r\n原因：") + why + QStringLiteral("。") + kFileKeptLine);
        return false;
    }
    if (!m_files.loadFile(file)) {
        Seams::prompter().message(QStringLiteral("用户文件丢失或损坏,无法打开！") + kFileKeptLine);
        return false;
    }
    return true;
}

void UserAccounts::deleteRiZhi()
{
    Sql::exec(Sql::mainDb(), QStringLiteral("DELETE FROM 日志表"));
    DataChanges::working().betListWritten();
}
