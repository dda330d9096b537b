#pragma once
// Users of the multi-user mode and their login: 用户表, the creation of new
// users, the password check, loading the user's condition file, the purge of
// users idle for 30 days and the emptied bet list. The login window is a thin
// face over this class; every question goes through the prompter.

#include "conditions/ConditionSetFiles.h"
#include "store/AppState.h"

#include <QString>
#include <QStringList>

class UserAccounts {
public:
    // Days without a login after which a user is removed.
    static constexpr int kIdleDays = 30;

    explicit UserAccounts(AppState &state);

    // The names of the list of the login window, in name order.
    static QStringList userNames();

    // The login button with the typed name and password. True when a user is
    // logged in now; otherwise a message has said why and nothing changed.
    bool cmdOK_Click(const QString &nameText, const QString &passwordText);

    // Everything that follows a successful login; the flag is that of the
    // loading of the user's conditions.
    bool onLoginOK(const QString &user);
    // False when the file of the user logged in last is there but did not
    // load: the session then never saves over it (the message said so).
    bool userFileLoaded() const { return m_userFileLoaded; }
    // The factory conditions of a new user (history match off, threshold 5),
    // quietly: only a failure says something. Not the menu's restore
    // (ConditionSetFiles::restoreTiaoJian), which turns the history match on
    // with threshold 4 and window 5, empties the custom groups, announces the
    // restore and shows the conditions tab.
    bool restoreTiaoJian();
    // The user's file replaces the working conditions; no file changes
    // nothing. A file that does not load is said, with the news that the
    // session keeps its hands off it.
    bool loadUserTiaoJian(const QString &user);
    // Empties 日志表.
    static void deleteRiZhi();

private:
    // Removes users (and their files) whose last login is kIdleDays or more ago.
    void purgeIdleUsers();

    AppState &m_state;
    ConditionSetFiles m_files;
    bool m_userFileLoaded = true;
};
