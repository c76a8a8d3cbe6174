#include "support/CtrlCHandler.h"
#include "support/Exception.h"
#include "support/StaticMutex.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <mutex>

using namespace std;

namespace
{

// SIGTERM is deliberately not caught: it is how build tools and timeouts
// stop a run, and they expect it to end the process at once.
const int handledSignals[] = {SIGINT, SIGHUP};
const int signalCount = sizeof(handledSignals) / sizeof(handledSignals[0]);

// Guards the single-instance slot and the saved dispositions. Never taken
// by the signal handler: a mutex is not async-signal-safe.
ZeqUtil::StaticMutex slotMutex;
ZeqUtil::CtrlCHandler* instance = nullptr;
struct sigaction previous[signalCount];

// The only state the signal handler reads. It must be lock-free, since a
// lock-based atomic could deadlock against an interrupted store.
atomic<ZeqUtil::CtrlCHandlerCallback> callback{nullptr};
static_assert(atomic<ZeqUtil::CtrlCHandlerCallback>::is_always_lock_free,
              "the callback slot must be lock-free to be read in a signal handler");

extern "C" void onSignal(int sig)
{
    // The interrupted code may be between a failing call and its errno test.
    const int savedErrno = errno;
    ZeqUtil::CtrlCHandlerCallback cb = callback.load();
    if (cb)
    {
        cb(sig);
    }
    errno = savedErrno;
}

} // namespace

ZeqUtil::CtrlCHandler::CtrlCHandler(CtrlCHandlerCallback cb)
{
    lock_guard<StaticMutex> lock(slotMutex);
    if (instance)
    {
        throw CtrlCHandlerException(__FILE__, __LINE__);
    }
    instance = this;
    callback.store(cb);

    struct sigaction action = {};
    action.sa_handler = onSignal;
    // Restarting keeps a signal that arrives during file I/O from turning
    // into a spurious read or write error in the main program.
    action.sa_flags = SA_RESTART;
    sigemptyset(&action.sa_mask);
    // While one of the signals is handled the others wait, so the callback
    // never runs nested inside itself.
    for (int sig : handledSignals)
    {
        sigaddset(&action.sa_mask, sig);
    }
    for (int i = 0; i < signalCount; ++i)
    {
        sigaction(handledSignals[i], &action, &previous[i]);
    }
}

ZeqUtil::CtrlCHandler::~CtrlCHandler()
{
    lock_guard<StaticMutex> lock(slotMutex);
    // Dispositions first, so that no signal arriving from now on finds the
    // handler installed with an empty slot and is silently swallowed.
    for (int i = 0; i < signalCount; ++i)
    {
        sigaction(handledSignals[i], &previous[i], nullptr);
    }
    callback.store(nullptr);
    instance = nullptr;
}

void ZeqUtil::CtrlCHandler::setCallback(CtrlCHandlerCallback cb)
{
    lock_guard<StaticMutex> lock(slotMutex);
    callback.store(cb);
}

ZeqUtil::CtrlCHandlerCallback ZeqUtil::CtrlCHandler::getCallback() const
{
    return callback.load();
}
