#pragma once
// Condition sets outside the working database: the per-user files of the
// multi-user mode ("<user>.uOrvane" in the program folder), the exported files
// ("*.Orvane" anywhere) and the template "TJmode.tjmod" that both are made
// from; and the restore of the factory defaults. Every file is an SQLite
// database with exactly the four condition tables, moved with ConditionSetCopy.

#include "store/AppState.h"

#include <QString>

class ConditionSetFiles {
public:
    // The built-in guest: logs in without a password and has no file of its own.
    static const QString &guestUser();
    // The longest user name (the width of 用户表.用户名).
    static constexpr int kMaxUserNameLength = 50;

    explicit ConditionSetFiles(AppState &state);

    // A user name becomes a file name: no path separators, no "..", no control
    // characters, no leading dot, not empty and not longer than the column.
    static bool isSafeUserName(const QString &name);
    // Program folder + name + ".uOrvane"; empty for a name that is not safe.
    QString userFilePath(const QString &user) const;

    // Saves the working set into the user's file (at exit and at a user
    // switch). Nothing is written for the guest or an empty name.
    bool saveUserTiaoJian(const QString &user);
    // The same without the guest rule: the file of a newly created user.
    bool writeUserFile(const QString &user);
    // Replaces the working set with the set of the file at path, which must
    // exist. False (nothing changed) when the file is not a sound condition
    // set (*error then says formatErrorText with the reason) or cannot be
    // read as it was (see ChosenFile; *error then says why). The file is
    // read once, into a private copy, and nothing is written beside it.
    bool loadFile(const QString &path, QString *error = nullptr);
    // No condition set comes near this size (the template is some 40 KB).
    static constexpr qint64 kMaxFileBytes = qint64(16) << 20;
    // A file refused for what it holds, and why.
    static QString formatErrorText(const QString &why);

    // The menu items "导出过滤条件...", "导入过滤条件..." and "全部还原为默认值".
    void exportTiaoJian();
    // True when a set was imported.
    bool importTiaoJian();
    // True when the defaults were restored (false after a message otherwise).
    bool restoreTiaoJian();

    // Copies 默认过滤条件 and 默认过滤条件使用情况 over the working tables and
    // sets the history-match switch and threshold; with setWindow also the
    // window 最小值. One transaction. Throws AppError.
    static void copyDefaults(int useState, int matchValue, bool setWindow, int window = 0);

    // Default name of an export: "条件设置" + month + day + ".Orvane".
    static QString defaultExportName();

private:
    // Says what went wrong, or what was done; during the session's end only
    // notes it on the error output, as nobody is there to answer a box.
    void say(const QString &text) const;
    // Copies the template into the private temporary folder and writes the
    // working set into the copy; its path, or "" (after a message) when that
    // failed. The template itself is never written.
    QString fillTemplateCopy();
    // A filled copy of the template replaces target; false (after a message,
    // failureMessage + target when the copy failed) when it could not.
    bool writeSetTo(const QString &target, const QString &failureMessage);
    // The zone columns of 号码特性, to tell whether a load changed the division.
    static QStringList zoneDivision();
    void noteZoneChange(const QStringList &before);

    AppState &m_state;
    const AppPaths &m_paths;
};
