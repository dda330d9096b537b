#pragma once
// The program's own threads say so as they start: each takes a name of the
// program's, "pravik-" and what it does, which the system shows (top -H, a
// debugger) and by which the thread checker's report filter tells them from
// the threads Qt starts for its own work, whatever frames a report holds.
// Every thread the program starts, a thread of a Qt thread pool or QThread
// it makes too, calls it before anything else.

namespace OwnThread {

// Names the calling thread "pravik-" + what (what: at most 8 characters).
void mark(const char *what);

}  // namespace OwnThread
