#include "store/EventsMeanwhile.h"

namespace EventsMeanwhile {

void run(const std::function<void()> &work, const std::function<void()> &afterEvents)
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app || QThread::currentThread() != app->thread()) {
        work();
        return;
    }
    QEventLoop loop;
    std::exception_ptr failure;
    QMetaObject::Connection handled;
    if (afterEvents) {
        if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance())
            handled = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, &loop,
                                       [&afterEvents] { afterEvents(); });
    }
    std::thread thread([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        // The loop lives on the main thread: the call waits in its queue
        // until the loop takes it, however soon the work ends.
        QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection);
    });
    if (afterEvents)
        afterEvents();
    // An exit of the application ends every loop at once: the work is then
    // waited for here.
    loop.exec();
    thread.join();
    QObject::disconnect(handled);
    if (failure)
        std::rethrow_exception(failure);
}

}  // namespace EventsMeanwhile
