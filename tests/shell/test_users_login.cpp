// The login window worked through its slots, with every question answered by
// the scripted prompter: new users, passwords, the guest, the purge of idle
// users, the emptied bet list, case-insensitive and refused names.

#include "ConditionRows.h"
#include "ScriptedPrompter.h"
#include "TestEnv.h"
#include "conditions/ConditionSetFiles.h"
#include "shell/LoginWindow.h"
#include "store/DataChanges.h"
#include "store/Seams.h"
#include "store/Sql.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>

#include <functional>
#include <iterator>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString kGuest = QStringLiteral("临时用户");
const QString kNewUserQuestion = QStringLiteral("用户不存在，要以当前的用户名及密码来建立新用户吗？");
const QString kWrongPassword = QStringLiteral("密码错误！(注意大小写区分)");
// The line after a user file that did not load: the session keeps off it.
const QString kFileKept = QStringLiteral("\r\n本次登录的条件设置不会保存到该用户文件，文件保持原样。");

class UsersLogin : public ::testing::Test {
protected:
    UsersLogin() : clock(QDateTime(QDate(2026, 3, 9), QTime(9, 30)))
    {
        // The clock seam is process-wide, so it is set here and cleared in the destructor; leaving
        // it set would point later tests at a clock that no longer exists.
        Seams::setClock(&clock);
        state.paths = env.paths();
        state.UserMode = 2;
    }
    ~UsersLogin() override { Seams::setClock(nullptr); }

    // Types name and password into a fresh login window and presses "登 陆".
    LoginWindow::Outcome login(const QString &name, const QString &password)
    {
        // Each call builds a new window from the shared state, so one login affects the next only
        // through state, the database and the files, never through widget contents.
        LoginWindow w(state);
        type(w, name, password);
        // The slot is called directly rather than through a click, so no event loop runs; every
        // dialog it raises is answered by the prompter from its queue.
        w.cmdOK_Click();
        return w.outcome();
    }
    static void type(LoginWindow &w, const QString &name, const QString &password)
    {
        // Widgets are looked up by object name; if LoginWindow renames one, findChild returns null
        // and this dereference crashes the test.
        w.findChild<QComboBox *>(QStringLiteral("Combo_userName"))->setEditText(name);
        w.findChild<QLineEdit *>(QStringLiteral("txtPWD"))->setText(password);
    }
    // Creates a user through the window, answering Yes to the question.
    void createUser(const QString &name, const QString &password)
    {
        // The answer must be queued before login, because the new-user question is asked from
        // inside cmdOK_Click.
        prompter.answerMessage(PromptAnswer::Yes);
        // A fatal assertion inside a helper only returns from the helper, so the calling test
        // keeps running after a failed creation.
        ASSERT_EQ(login(name, password), LoginWindow::Outcome::LoggedIn);
    }

    // Tests use this file's presence to tell whether a user was created, refused or purged.
    QString userFile(const QString &name) const { return env.paths().inDataDir(name + QStringLiteral(".uOrvane")); }
    static int userRows()
    {
        // Counts every row, the guest included, so a fresh environment gives 1.
        return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 用户表")).toInt();
    }
    static QVariant column(const QString &name, const QString &col)
    {
        // Only the user name is bound; the column name is spliced into the SQL. With no matching
        // row the result is invalid, which the purge test uses to show a user is gone.
        return Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT %1 FROM 用户表 WHERE 用户名=?").arg(col), {name});
    }
    static void setLastLogin(const QString &name, const QDate &date)
    {
        // Stored as ISO text, the same form the new-user test reads back as "2026-03-09".
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 用户表 SET 最后登陆时间=? WHERE 用户名=?"),
                  {date.toString(Qt::ISODate), name});
    }

    TestEnv env;
    ScriptedPrompter prompter;
    FixedClock clock;
    AppState state;
};

TEST_F(UsersLogin, NewUserIsCreatedAfterTheQuestionWithFactoryConditionsAndAFile)
{
    // Puts the shared condition tables into a non-factory state first, so the checks below prove
    // that creating a user resets them.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE=0 WHERE ID=1020"));
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史数据过滤 SET 使用状态=1, 最小值=12, 匹配值=2"));
    createUser(QStringLiteral("bob"), QStringLiteral("Secret1"));

    // Exactly one prompt is raised, and it is the new-user question.
    ASSERT_EQ(prompter.messages(), QStringList{kNewUserQuestion});
    EXPECT_EQ(prompter.records().first().buttons, PromptButtons::YesNo);
    EXPECT_EQ(prompter.records().first().icon, PromptIcon::None);
    EXPECT_EQ(state.CurrentUserName, QStringLiteral("bob"));
    EXPECT_EQ(column(QStringLiteral("bob"), QStringLiteral("最后登陆时间")).toString(), QStringLiteral("2026-03-09"));

    // The password is kept only as a salted slow hash.
    const QString stored = column(QStringLiteral("bob"), QStringLiteral("密码")).toString();
    EXPECT_FALSE(stored.contains(QStringLiteral("Secret1")));
    // Traced on the stored value: four '$' fields, namely the scheme name, an iteration count of
    // at least 100000, a 32-character salt and a 64-character hash.
    const QStringList parts = stored.split(u'$');
    ASSERT_EQ(parts.size(), 4);
    EXPECT_EQ(parts[0], QStringLiteral("pbkdf2-sha256"));
    EXPECT_GE(parts[1].toInt(), 100000);
    EXPECT_EQ(parts[2].size(), 32);
    EXPECT_EQ(parts[3].size(), 64);

    // Factory conditions, with the history match off and its threshold 5.
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT VALUE FROM 过滤条件 WHERE ID=1020")).toInt(), 1);
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT VALUE FROM 过滤条件 WHERE ID=40")).toInt(), 1);
    // The table is read as a single row.
    QSqlQuery h = Sql::exec(Sql::mainDb(), QStringLiteral("SELECT 使用状态, 最小值, 匹配值 FROM 历史数据过滤"));
    ASSERT_TRUE(h.next());
    EXPECT_EQ(h.value(0).toInt(), 0);
    EXPECT_EQ(h.value(1).toInt(), 12);
    // The match value goes from 2 back to 5 and the state from 1 to 0, while the minimum keeps the
    // 12 set above, so the reset leaves that column alone.
    EXPECT_EQ(h.value(2).toInt(), 5);
    // Drops the open query before the fixture tears the environment down.
    h = QSqlQuery();

    ASSERT_TRUE(QFile::exists(userFile(QStringLiteral("bob"))));
}

TEST_F(UsersLogin, DecliningTheQuestionChangesNothing)
{
    prompter.answerMessage(PromptAnswer::No);
    EXPECT_EQ(login(QStringLiteral("bob"), QStringLiteral("pw")), LoginWindow::Outcome::Closed);
    // Only the guest row remains.
    EXPECT_EQ(userRows(), 1);
    EXPECT_TRUE(state.CurrentUserName.isEmpty());
    EXPECT_FALSE(QFile::exists(userFile(QStringLiteral("bob"))));
}

TEST_F(UsersLogin, PasswordsAreCaseSensitive)
{
    createUser(QStringLiteral("bob"), QStringLiteral("Secret1"));
    // Cleared so that any later non-empty user name can only come from a successful login.
    state.CurrentUserName.clear();
    prompter.clear();
    // Wrong case in either direction and an empty password each get the same wrong-password
    // message.
    for (const QString &wrong : {QStringLiteral("secret1"), QStringLiteral("SECRET1"), QString()}) {
        EXPECT_EQ(login(QStringLiteral("bob"), wrong), LoginWindow::Outcome::Closed);
        EXPECT_EQ(prompter.lastMessage(), kWrongPassword);
        EXPECT_EQ(prompter.records().last().icon, PromptIcon::None);
    }
    EXPECT_TRUE(state.CurrentUserName.isEmpty());
    EXPECT_EQ(login(QStringLiteral("bob"), QStringLiteral("Secret1")), LoginWindow::Outcome::LoggedIn);
    EXPECT_EQ(state.CurrentUserName, QStringLiteral("bob"));
}

TEST_F(UsersLogin, GuestLogsInWithAnyPasswordAndGetsNoFile)
{
    // No question is asked even though the guest has no file, and the password is ignored.
    EXPECT_EQ(login(kGuest, QStringLiteral("whatever")), LoginWindow::Outcome::LoggedIn);
    EXPECT_TRUE(prompter.messages().isEmpty());
    EXPECT_EQ(state.CurrentUserName, kGuest);
    EXPECT_FALSE(QFile::exists(userFile(kGuest)));
}

TEST_F(UsersLogin, UsersIdleForThirtyDaysArePurgedWithTheirFiles)
{
    createUser(QStringLiteral("old"), QStringLiteral("a"));
    createUser(QStringLiteral("recent"), QStringLiteral("b"));
    ASSERT_TRUE(QFile::exists(userFile(QStringLiteral("old"))));
    // Trace: 7 February to 28 February is 21 days, plus 9 days of March gives 30, so a user is
    // purged at exactly 30 idle days and kept at 29.
    setLastLogin(QStringLiteral("old"), QDate(2026, 2, 7));     // 30 days before 9 March
    setLastLogin(QStringLiteral("recent"), QDate(2026, 2, 8));  // 29 days
    // The guest is dated years back yet keeps its row.
    setLastLogin(kGuest, QDate(2020, 1, 1));

    // The purge runs as part of any login, here the guest's.
    EXPECT_EQ(login(kGuest, QString()), LoginWindow::Outcome::LoggedIn);

    EXPECT_FALSE(column(QStringLiteral("old"), QStringLiteral("用户名")).isValid());
    EXPECT_FALSE(QFile::exists(userFile(QStringLiteral("old"))));
    EXPECT_TRUE(column(QStringLiteral("recent"), QStringLiteral("用户名")).isValid());
    EXPECT_TRUE(QFile::exists(userFile(QStringLiteral("recent"))));
    EXPECT_TRUE(column(kGuest, QStringLiteral("用户名")).isValid());
}

TEST_F(UsersLogin, BetListIsEmptiedAtLogin)
{
    for (int i = 1; i <= 3; ++i)
        Sql::exec(Sql::mainDb(), QStringLiteral("INSERT INTO 日志表 (序号, 期号, 号码1, 号码2, 号码3, 号码4, 号码5) "
                                                "VALUES (?, 26030901, 1, 2, 3, 4, 5)"),
                  {i});
    // Reports the write through DataChanges the way program writes do; the login must clear the
    // rows all the same.
    DataChanges::working().betListWritten();
    EXPECT_EQ(login(kGuest, QString()), LoginWindow::Outcome::LoggedIn);
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT count(*) FROM 日志表")).toInt(), 0);
}

TEST_F(UsersLogin, NamesCompareWithoutCaseAndTheStoredSpellingIsUsed)
{
    createUser(QStringLiteral("Alice"), QStringLiteral("pw"));
    // This change comes after Alice's file was written at creation, so reading back 1 proves the
    // login loaded her file rather than keeping the table.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE=2 WHERE ID=3"));
    prompter.clear();
    EXPECT_EQ(login(QStringLiteral("ALICE"), QStringLiteral("pw")), LoginWindow::Outcome::LoggedIn);
    EXPECT_TRUE(prompter.messages().isEmpty());  // no new-user question
    EXPECT_EQ(state.CurrentUserName, QStringLiteral("Alice"));
    // The differently cased login adds no second row.
    EXPECT_EQ(userRows(), 2);
    // Alice's file was loaded: her factory set, not the change made after it.
    EXPECT_EQ(Sql::scalar(Sql::mainDb(), QStringLiteral("SELECT VALUE FROM 过滤条件 WHERE ID=3")).toInt(), 1);
    // The file is found under the stored spelling, and nothing is written under the typed one.
    EXPECT_FALSE(QDir(env.paths().dataDir()).exists(QStringLiteral("ALICE.uOrvane")));
}

TEST_F(UsersLogin, NamesThatCouldLeaveTheProgramFolderAreRefused)
{
    // Covers a parent step, both separators, a leading dot, a control character, and a
    // 51-character name that is over the length limit.
    const QString names[] = {QStringLiteral("../evil"), QStringLiteral("a/b"), QStringLiteral("a\\b"),
                             QStringLiteral(".hidden"), QStringLiteral("x\ty"), QString(51, QChar(u'长'))};
    for (const QString &name : names) {
        prompter.clear();
        // If the name got as far as the question, this Yes would create the user, so the refusal
        // must come first.
        prompter.answerMessage(PromptAnswer::Yes);  // would create the user if asked
        EXPECT_EQ(login(name, QStringLiteral("pw")), LoginWindow::Outcome::Closed) << name.toStdString();
        // Each name yields exactly one message, the refusal, shown as critical.
        ASSERT_EQ(prompter.messages().size(), 1) << name.toStdString();
        EXPECT_NE(prompter.lastMessage(), kNewUserQuestion);
        EXPECT_EQ(prompter.records().last().icon, PromptIcon::Critical);
    }
    EXPECT_EQ(userRows(), 1);
    EXPECT_EQ(QDir(env.root()).entryList({QStringLiteral("*.uOrvane")}, QDir::Files), QStringList());
    // Hidden files are listed too, since ".hidden" would otherwise escape the check.
    EXPECT_EQ(QDir(env.paths().dataDir()).entryList({QStringLiteral("*.uOrvane")}, QDir::Files | QDir::Hidden),
              QStringList());
}

TEST_F(UsersLogin, EmptyNameAndBlanksAroundTyping)
{
    // A name of blanks counts as empty.
    EXPECT_EQ(login(QStringLiteral("   "), QStringLiteral("pw")), LoginWindow::Outcome::Closed);
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("用户名不能为空！")});
    EXPECT_EQ(prompter.records().last().icon, PromptIcon::Critical);

    // Both fields are trimmed: the user is stored as "carl", and the untrimmed "pw" then logs in.
    createUser(QStringLiteral("  carl "), QStringLiteral(" pw  "));
    EXPECT_EQ(state.CurrentUserName, QStringLiteral("carl"));
    EXPECT_EQ(login(QStringLiteral("carl"), QStringLiteral("pw")), LoginWindow::Outcome::LoggedIn);
}

TEST_F(UsersLogin, UserSetSavedAtExitComesBackAtTheNextLogin)
{
    createUser(QStringLiteral("dora"), QStringLiteral("pw"));
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE=2 WHERE ID IN (4, 9)"));
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 号码特性 SET 自定义组5=1, 第1位=1 WHERE 号码 IN (3, 6)"));
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史数据过滤 SET 最小值=33"));
    const QStringList saved = conditionRows(Sql::mainDb());
    // The exit in multi-user mode, as the conditions page saves.
    ASSERT_TRUE(ConditionSetFiles(state).saveUserTiaoJian(state.CurrentUserName));

    // Someone else works in between.
    EXPECT_EQ(login(kGuest, QString()), LoginWindow::Outcome::LoggedIn);
    // Overwrites the edited rows, so a match afterwards can only come from dora's saved file.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE=0 WHERE ID<40"));
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 历史数据过滤 SET 最小值=1"));

    EXPECT_EQ(login(QStringLiteral("dora"), QStringLiteral("pw")), LoginWindow::Outcome::LoggedIn);
    EXPECT_EQ(conditionRows(Sql::mainDb()), saved);
}

TEST_F(UsersLogin, ALoginWithOtherZonesMarksTheZoneCountsStale)
{
    createUser(QStringLiteral("fred"), QStringLiteral("pw"));
    createUser(QStringLiteral("emil"), QStringLiteral("pw"));
    // Only emil's file gets these zone marks; the table is cleared again, so loading fred's file
    // leaves the zones as they are while loading emil's changes them.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 号码特性 SET 区间4=1 WHERE 号码 IN (1, 11)"));
    ASSERT_TRUE(ConditionSetFiles(state).saveUserTiaoJian(QStringLiteral("emil")));
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 号码特性 SET 区间4=0"));

    // Cleared so that only the logins below can set it.
    state.HistoryReloadPending = false;
    ASSERT_EQ(login(QStringLiteral("fred"), QStringLiteral("pw")), LoginWindow::Outcome::LoggedIn);
    EXPECT_FALSE(state.HistoryReloadPending);
    ASSERT_EQ(login(QStringLiteral("emil"), QStringLiteral("pw")), LoginWindow::Outcome::LoggedIn);
    EXPECT_TRUE(state.HistoryReloadPending);
}

TEST_F(UsersLogin, DamagedUserFileIsReportedAndTheLoginStillCompletes)
{
    createUser(QStringLiteral("erik"), QStringLiteral("pw"));
    {
        // The file stays in place but its content is not a condition file.
        QFile f(userFile(QStringLiteral("erik")));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write("not a condition file");
    }
    // Moves off erik first, so the next login is a real switch.
    login(kGuest, QString());
    // Marks the live table, so an unchanged snapshot shows the broken file neither replaced nor
    // reset it.
    Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE=2 WHERE ID=5"));
    const QStringList before = conditionRows(Sql::mainDb());
    prompter.clear();
    EXPECT_EQ(login(QStringLiteral("erik"), QStringLiteral("pw")), LoginWindow::Outcome::LoggedIn);
    EXPECT_EQ(prompter.messages(), QStringList{QStringLiteral("用户文件丢失或损坏,无法打开！") + kFileKept});
    EXPECT_EQ(state.CurrentUserName, QStringLiteral("erik"));
    EXPECT_EQ(conditionRows(Sql::mainDb()), before);
}

TEST_F(UsersLogin, AnUnreadableUserFileIsSaidToBeUnreadableNotDamaged)
{
    struct Fault {
        const char *what;
        std::function<bool(const QString &)> apply;  // false: the fault cannot be made here
        const char *why;                             // the reason the message gives
    };
    // Each fault replaces or locks the user's file after creation, and each must produce the
    // unreadable message with its own reason.
    const Fault faults[] = {
        {"a folder in the file's place", [](const QString &f) { return QFile::remove(f) && QDir().mkdir(f); },
         "这是一个文件夹，不是文件"},
        // Opening it as a database would wait for a writer for ever.
        {"a FIFO in the file's place",
         [](const QString &f) { return QFile::remove(f) && ::mkfifo(QFile::encodeName(f).constData(), 0600) == 0; },
         "这是一个管道，不是普通文件"},
        // Root reads a file whatever its mode, so there the file is simply loaded.
        {"a file without read permission",
         [](const QString &f) { return ::geteuid() != 0 && QFile::setPermissions(f, QFileDevice::Permissions()); },
         "没有读取这个文件的权限"},
    };
    // Counts the faults that could be set up here; as root the permission fault is skipped, so two
    // of the three must run.
    int made = 0;
    for (size_t i = 0; i < std::size(faults); ++i) {
        SCOPED_TRACE(faults[i].what);
        // One fresh user per fault (kai0, kai1, kai2), so one fault cannot affect the next.
        const QString name = QStringLiteral("kai%1").arg(i);
        createUser(name, QStringLiteral("pw"));
        // The user stays created even when its fault cannot be made.
        if (!faults[i].apply(userFile(name)))
            continue;
        ++made;
        login(kGuest, QString());
        Sql::exec(Sql::mainDb(), QStringLiteral("UPDATE 过滤条件 SET VALUE=3 WHERE ID=5"));
        const QStringList before = conditionRows(Sql::mainDb());
        prompter.clear();
        EXPECT_EQ(login(name, QStringLiteral("pw")), LoginWindow::Outcome::LoggedIn);
        EXPECT_EQ(prompter.messages(),
                  QStringList{QStringLiteral("用户文件无法读取,无法打开：") + QDir::toNativeSeparators(userFile(name)) +
                              QStringLiteral("\r\n原因：") + QString::fromUtf8(faults[i].why) + QStringLiteral("。") +
                              kFileKept});
        EXPECT_EQ(state.CurrentUserName, name);
        EXPECT_EQ(conditionRows(Sql::mainDb()), before);
    }
    EXPECT_GE(made, 2);
}

TEST_F(UsersLogin, WindowListsUsersMasksThePasswordAndEndsOrCloses)
{
    createUser(QStringLiteral("zed"), QStringLiteral("pw"));
    createUser(QStringLiteral("amy"), QStringLiteral("pw"));
    prompter.clear();
    // Set so the test can show the window does not preselect the current user.
    state.CurrentUserName = QStringLiteral("amy");

    LoginWindow w(state);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("用户登录"));
    auto *names = w.findChild<QComboBox *>(QStringLiteral("Combo_userName"));
    auto *password = w.findChild<QLineEdit *>(QStringLiteral("txtPWD"));
    QStringList items;
    for (int i = 0; i < names->count(); ++i)
        items << names->itemText(i);
    // amy comes before zed although zed was created first, and the guest comes last.
    EXPECT_EQ(items, (QStringList{QStringLiteral("amy"), QStringLiteral("zed"), kGuest}));
    // Nothing is selected even though amy is the current user.
    EXPECT_EQ(names->currentIndex(), -1);
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);
    names->setEditText(QStringLiteral("amy"));
    password->setText(QStringLiteral("typed"));
    // Saves an image for inspection only; nothing compares it.
    w.grab().save(testOutputPath(QStringLiteral("login-window.png")));

    // The new-user button only shows instructions and empties the password, keeping it masked.
    w.cmd_newUser_Click();
    EXPECT_EQ(prompter.messages(),
              QStringList{QStringLiteral("请在<用户名>及<密码>栏中输入一个新的用户名称及设置密码；\r\n\r\n"
                                         "然后再点击<登陆>按钮，系统将为您建立一个相应的新用户...")});
    EXPECT_EQ(prompter.records().last().icon, PromptIcon::Information);
    EXPECT_TRUE(password->text().isEmpty());
    EXPECT_EQ(password->echoMode(), QLineEdit::Password);

    // Closing the window is no login; the current user stays.
    w.reject();
    // A closed window reports Closed, not a login.
    EXPECT_EQ(w.outcome(), LoginWindow::Outcome::Closed);
    EXPECT_EQ(state.CurrentUserName, QStringLiteral("amy"));

    LoginWindow end(state);
    // Ending is its own outcome, distinct from Closed.
    end.cmd_End_Click();
    EXPECT_EQ(end.outcome(), LoginWindow::Outcome::EndProgram);
}

}  // namespace
