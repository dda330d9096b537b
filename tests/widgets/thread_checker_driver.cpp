// Work for the thread checker's test, in a program of its own: built under
// ThreadSanitizer, it ends with the checker's failure exactly when the
// checker reports a race.
//   thread_checker_driver own      two threads of this program write one
//                                  buffer, unordered, each through Qt's own
//                                  call into the C library: a race to report
//   thread_checker_driver pool     the same between the main thread and a task
//                                  on a thread pool this program makes
//   thread_checker_driver qthread  the same between the main thread and a
//                                  QThread this program makes
//   thread_checker_driver qt       large images converted and scaled, which Qt
//                                  Gui hands to its own threads: nothing of this
//                                  program races
#include "store/OwnThread.h"

#include <QByteArray>
#include <QImage>
#include <QThread>
#include <QThreadPool>

#include <cstring>
#include <thread>

namespace {

// The buffer is written straight from the thread's own code: nothing of
// this program stands on the stack of Qt's call into the C library.
class Filling : public QThread {
public:
    explicit Filling(QByteArray &shared) : m_shared(shared) {}

protected:
    void run() override
    {
        OwnThread::mark("filling");
        m_shared.fill('b');
    }

private:
    QByteArray &m_shared;
};

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    QByteArray shared(4096, 'a');
    if (std::strcmp(argv[1], "own") == 0) {
        std::thread first([&shared] { shared.fill('b'); });
        std::thread second([&shared] { shared.fill('c'); });
        first.join();
        second.join();
        return shared.size() == 4096 ? 0 : 1;
    }
    if (std::strcmp(argv[1], "pool") == 0) {
        QThreadPool pool;
        pool.start([&shared] {
            OwnThread::mark("pool");
            shared.fill('b');
        });
        shared.fill('c');
        pool.waitForDone();
        return shared.size() == 4096 ? 0 : 1;
    }
    if (std::strcmp(argv[1], "qthread") == 0) {
        Filling thread(shared);
        thread.start();
        shared.fill('c');
        thread.wait();
        return shared.size() == 4096 ? 0 : 1;
    }
    if (std::strcmp(argv[1], "qt") == 0) {
        QImage big(1600, 1200, QImage::Format_ARGB32);
        big.fill(0xff336699);
        qint64 pixels = 0;
        for (int i = 0; i < 3; ++i) {
            pixels += big.convertToFormat(QImage::Format_RGB888).sizeInBytes();
            pixels += big.scaled(900, 700, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).sizeInBytes();
        }
        return pixels > 0 ? 0 : 1;
    }
    return 2;
}
