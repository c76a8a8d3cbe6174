#ifndef ZEQ_UTIL_CTRL_C_HANDLER_H
#define ZEQ_UTIL_CTRL_C_HANDLER_H

namespace ZeqUtil
{

// Receives the number of the signal that arrived. It runs in signal context,
// so it may only do what is async-signal-safe: typically store into a
// lock-free atomic flag that the main program reads later.
typedef void (*CtrlCHandlerCallback)(int);

// Catches the console interrupt (SIGINT) and the console going away
// (SIGHUP), so that they call the callback
// instead of ending the process. Only one handler may exist at a time: a
// second one raises CtrlCHandlerException. Destruction restores the signal
// dispositions that were in place before.
class CtrlCHandler
{
public:
    explicit CtrlCHandler(CtrlCHandlerCallback cb = nullptr);
    ~CtrlCHandler();

    CtrlCHandler(const CtrlCHandler&) = delete;
    CtrlCHandler& operator=(const CtrlCHandler&) = delete;

    // A null callback makes the signals ignored while the handler exists.
    void setCallback(CtrlCHandlerCallback);
    CtrlCHandlerCallback getCallback() const;
};

} // namespace ZeqUtil

#endif
