#pragma once
// The state several parts of the program share during a run. The main window
// owns the one instance and hands it to its pages; nothing of it is saved
// except through the tables named where it is used.

#include "store/AppPaths.h"
#include "store/Operations.h"

#include <QString>

#include <array>

struct AppState {
    AppPaths paths;

    // 0 not chosen yet, 1 single-user mode, 2 multi-user mode.
    int UserMode = 0;
    // The logged-in user; empty in single-user mode.
    QString CurrentUserName;
    // The main window's title before a user name is added.
    QString BaseCaption;

    // Allowed values of the condition loaded last (slots 0..199).
    std::array<int, 200> TiaoJianValue{};
    // The one stop request of long operations. Every stop button (the progress
    // control's, the bet page's) and the session end set it; a run reads it
    // through the Progress it was given (Progress::stopRequested) or here,
    // after each row. The progress control shows it as its Tingzhi.
    bool UserStop = false;
    // The lock of the one long operation and the progress control with its
    // stop button, which the operations take and report on.
    Operations operations;
    // The session is ending: a stopped operation says nothing and the exit
    // path follows.
    bool SessionEnding = false;
    // Tolerance of the next filter run: how many counted conditions a
    // combination may fail (0: none). The bet workflow sets it before a run.
    qint32 GuoLuRongCuo = 0;
    // Number of combinations of the current picks.
    qint64 ZuHeZongShu = 0;
    // While code fills the condition pages, their handlers return at once.
    bool ListLoading = false;
    // The zone division changed: the history tab recounts the draws' zone
    // counts at its next visit.
    bool HistoryReloadPending = false;

    // The six help texts of the form conditions (entries 1..6), cut once at
    // start-up from the design text of the tip box of the else-condition page.
    std::array<QString, 7> ElseTiaoJianTips{};

    // The first issue of the last combination statistic, shown in its window's caption.
    qint32 TongJiStartQiHao = 0;

    // Colour set of each number's ball, 1..11 (0 red, 1 blue, 2 green, 3 grey,
    // 4 purple), read from BallColor at start-up; the delivered colours until then.
    std::array<int, 12> BallColorSet{0, 0, 4, 0, 4, 0, 1, 2, 1, 2, 1, 2};
};
