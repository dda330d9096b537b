#pragma once
// Holds the program to its rule that whoever writes the draws (历史记录) or
// the bet list (日志表) of the working database says so (DataChanges), from
// outside: SQLite's hooks on MainConnection note every row it changes, and
// on the long writes' own connections every transaction that changed rows;
// the announcements cover them. What no announcement covers when the events
// go on outside a batch, when the database is closed, or when a test ends
// fails the test (or, in a program without tests, ends the program with what
// was not said). The columns DataChanges names as exempt are left out.
//
// It only looks; the program computes nothing from it. One lives on the
// main thread for the whole run, made after the application object and
// before the first connection is opened.

#include <QObject>

class AnnouncementCheck : public QObject {
public:
    enum class Report {
        TestFailure,  // a failure of the test under way
        EndProgram,   // the program ends with what was not said
    };
    explicit AnnouncementCheck(Report report);
    ~AnnouncementCheck() override;
    AnnouncementCheck(const AnnouncementCheck &) = delete;
    AnnouncementCheck &operator=(const AnnouncementCheck &) = delete;

    // Looks now: what was written and is not said yet fails, unless a batch
    // is still open (strict: even then). Called as the events go on, as the
    // database closes and as a test ends.
    void look(bool strict);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
