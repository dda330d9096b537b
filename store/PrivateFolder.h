#pragma once
// Folders that hold the user's data and nobody else's business: the data
// folder, its Bak/ and the private temporary folder. Each is a real folder
// (never followed through a link) owned by this user, with no rights for
// anyone else; the files in them are the user's alone.

#include <QString>

#include <functional>

namespace PrivateFolder {

enum class State {
    Ready,          // a folder of this user's, closed to everyone else
    CannotMake,     // missing, and it could not be made (or a file lies there)
    NotOwn,         // a link, or a folder of another user
    CannotTighten,  // open to others, and its rights could not be taken away
};

// Makes dir (0700, with its parents) when it is missing; else looks at dir
// itself, not at what a link there points to, and takes the rights of group
// and others away from it. The owner's own rights are left as they are.
State prepare(const QString &dir);

// Looks at dir without changing anything: Ready when there is no such
// folder or it is one of this user's (open or not), NotOwn for a link or a
// folder of another user, CannotMake for a file.
State look(const QString &dir);

// Takes the rights of group and others away from the files of this user's
// in dir that ours names (every file when it is not given): not from its
// folders, not from anything deeper, never through a link; the owner's own
// rights stay. Files rewritten in place keep their mode, so an older, wider
// one would otherwise stay open to others for good.
void tightenFiles(const QString &dir, const std::function<bool(const QString &name)> &ours = nullptr);

// True when a new file may be made in dir (asked, not tried): a folder on a
// read-only disk or without the owner's write right keeps nothing of a run.
bool canWriteIn(const QString &dir);

}  // namespace PrivateFolder
