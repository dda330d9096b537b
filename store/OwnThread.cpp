#include "store/OwnThread.h"

#include <cstdio>

#include <pthread.h>

namespace OwnThread {

void mark(const char *what)
{
    // The system takes 15 characters at most.
    char name[16];
    std::snprintf(name, sizeof name, "pravik-%s", what);
    pthread_setname_np(pthread_self(), name);
}

}  // namespace OwnThread
