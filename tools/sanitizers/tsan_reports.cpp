// Linked into every program of a ThreadSanitizer build (see
// cmake/PravikSanitize.cmake): decides, for each data race the checker is
// about to report, whether it is a hand-over of work inside Qt.
//
// Qt from Debian is not built with the checker. It hands work to threads it
// starts itself (the thread pool Qt Gui converts and scales images on, the
// file dialog's folder watcher, the proxy lookup) through atomics the
// checker does not see, and of the code on those threads the checker sees
// only the calls into the C library (malloc, free, memcpy, ...), each with
// the one Qt frame that made it, which the stripped libraries mostly cannot
// name, so no line of a suppression file can name it either. A race is left
// out when one of its two accesses was made on a thread of Qt's own and has
// no frame of this program on its stack: Qt's own code on Qt's own thread.
// A thread is Qt's own when Qt started it and it is not one of the
// program's. Every thread of a QThread or a thread pool is started inside
// Qt, the program's too, and a call into Qt made straight from the
// program's code on it leaves no frame of the program on the stack of the
// access (the checker keeps the places calls were made from, and that call
// was made from Qt's code): the program's threads are told by their name,
// which each takes as it starts (store/OwnThread.h), whatever frames a
// report holds. Every other race is reported: any on the program's threads
// (the main thread, those it starts), even where both accesses were Qt's
// calls into the C library, and any access of the program's code on Qt's
// threads.

#include <cstdint>

#include <elf.h>
#include <link.h>

extern "C" {
void *__tsan_get_current_report();
int __tsan_get_report_data(void *report, const char **description, int *count, int *stack_count, int *mop_count,
                           int *loc_count, int *mutex_count, int *thread_count, int *unique_tid_count,
                           void **sleep_trace, unsigned long trace_size);
int __tsan_get_report_mop(void *report, unsigned long idx, int *tid, void **addr, int *size, int *write, int *atomic,
                          void **trace, unsigned long trace_size);
int __tsan_get_report_thread(void *report, unsigned long idx, int *tid, std::uint64_t *os_id, int *running,
                             const char **name, int *parent_tid, void **trace, unsigned long trace_size);
// The bounds of this program's code, from the linker.
extern const char __executable_start[];
extern const char etext[];
}

namespace {

// What runs inside the checker while it holds its report lock is not
// checked itself and takes no lock: no call of the C library.
#define OUTSIDE_THE_CHECKER __attribute__((no_sanitize("thread")))

constexpr int kTraceFrames = 128;

struct Code {
    std::uintptr_t from = 0, to = 0;
};

// The code of the Qt libraries the program is linked with, found as it
// starts (a plugin loaded later is not among them: its threads' races are
// reported).
Code g_qt[64];
int g_qtParts = 0;

OUTSIDE_THE_CHECKER bool contains(const char *text, const char *part)
{
    for (; text && *text; ++text) {
        const char *a = text, *b = part;
        while (*b && *a == *b)
            ++a, ++b;
        if (!*b)
            return true;
    }
    return false;
}

OUTSIDE_THE_CHECKER int noteQt(dl_phdr_info *info, std::size_t, void *)
{
    if (!contains(info->dlpi_name, "/libQt6"))
        return 0;
    for (int i = 0; i < info->dlpi_phnum && g_qtParts < int(sizeof g_qt / sizeof *g_qt); ++i) {
        const ElfW(Phdr) &part = info->dlpi_phdr[i];
        if (part.p_type == PT_LOAD && (part.p_flags & PF_X))
            g_qt[g_qtParts++] = {info->dlpi_addr + part.p_vaddr, info->dlpi_addr + part.p_vaddr + part.p_memsz};
    }
    return 0;
}

OUTSIDE_THE_CHECKER __attribute__((constructor)) void findQt() { dl_iterate_phdr(noteQt, nullptr); }

OUTSIDE_THE_CHECKER bool inProgram(const void *pc)
{
    const auto at = reinterpret_cast<std::uintptr_t>(pc);
    return at >= reinterpret_cast<std::uintptr_t>(__executable_start) && at < reinterpret_cast<std::uintptr_t>(etext);
}

OUTSIDE_THE_CHECKER bool inQt(const void *pc)
{
    const auto at = reinterpret_cast<std::uintptr_t>(pc);
    for (int i = 0; i < g_qtParts; ++i)
        if (at >= g_qt[i].from && at < g_qt[i].to)
            return true;
    return false;
}

OUTSIDE_THE_CHECKER bool startsWith(const char *text, const char *prefix)
{
    for (; *prefix; ++text, ++prefix)
        if (*text != *prefix)
            return false;
    return true;
}

// The name every thread of the program's takes as it starts (OwnThread::mark).
constexpr char kOwnName[] = "pravik-";

// Whether the thread tid of the report is Qt's own: not named as one of the
// program's, and started by Qt: the first frame of its creation that lies
// in Qt or in the program lies in Qt (the frames above it are the checker's
// own and the C library's).
OUTSIDE_THE_CHECKER bool qtsOwnThread(void *report, int threads, int tid)
{
    for (int i = 0; i < threads; ++i) {
        void *trace[kTraceFrames] = {};
        int id = -1, running = 0, parent = 0;
        std::uint64_t osId = 0;
        const char *name = nullptr;
        if (!__tsan_get_report_thread(report, static_cast<unsigned long>(i), &id, &osId, &running, &name, &parent,
                                      trace, kTraceFrames) ||
            id != tid)
            continue;
        if (name && startsWith(name, kOwnName))
            return false;
        for (void *pc : trace) {
            if (!pc)
                break;
            if (inQt(pc))
                return true;
            if (inProgram(pc))
                return false;
        }
        return false;
    }
    return false;
}

}  // namespace

namespace __tsan {

struct ReportDesc;

// The checker's own hook, called with every report it is about to print:
// true leaves it out.
__attribute__((visibility("default"), used)) OUTSIDE_THE_CHECKER bool OnReport(const ReportDesc *, bool suppressed)
{
    if (suppressed)
        return true;
    void *report = __tsan_get_current_report();
    const char *description = nullptr;
    int count = 0, stacks = 0, mops = 0, locations = 0, mutexes = 0, threads = 0, tids = 0;
    void *sleep[1] = {};
    if (!report || !__tsan_get_report_data(report, &description, &count, &stacks, &mops, &locations, &mutexes,
                                           &threads, &tids, sleep, 1))
        return false;
    // Data races only (also those on a table of virtual functions); a use
    // after free and the faults of locks are always reported.
    if (!description || !startsWith(description, "data-race"))
        return false;
    for (int i = 0; i < mops; ++i) {
        void *trace[kTraceFrames] = {};
        void *address = nullptr;
        int tid = -1, size = 0, write = 0, atomic = 0;
        if (!__tsan_get_report_mop(report, static_cast<unsigned long>(i), &tid, &address, &size, &write, &atomic,
                                   trace, kTraceFrames))
            continue;
        bool framed = false, ours = false;
        for (void *pc : trace) {
            if (!pc)
                break;
            framed = true;
            if (inProgram(pc)) {
                ours = true;
                break;
            }
        }
        if (framed && !ours && qtsOwnThread(report, threads, tid))
            return true;
    }
    return false;
}

}  // namespace __tsan
