/*
 * Raises real signals in the test process and checks who receives them while a CtrlCHandler exists
 * and after it is gone. The callbacks and a plain signal handler record deliveries in separate
 * atomics at namespace scope, and the fixture zeroes these before each test. Each test keeps its
 * handler in a local scope, because a second one cannot be constructed until the first is
 * destroyed.
 */
#include "support/CtrlCHandler.h"
#include "support/Exception.h"

#include <gtest/gtest.h>

#include <atomic>
#include <csignal>

using ZeqUtil::CtrlCHandler;
using ZeqUtil::CtrlCHandlerException;

namespace
{

// What the callbacks may touch from signal context: lock-free atomics only.
std::atomic<int> lastSignal{0};
std::atomic<int> calls{0};
std::atomic<int> otherCalls{0};
std::atomic<int> previousHandlerCalls{0};

void recordSignal(int sig)
{
    lastSignal.store(sig);
    calls.fetch_add(1);
}

void otherCallback(int)
{
    otherCalls.fetch_add(1);
}

// Installed directly with sigaction, hence the C linkage; its own counter tells its deliveries
// apart from those of the callbacks.
extern "C" void previousHandler(int)
{
    previousHandlerCalls.fetch_add(1);
}

class CtrlCHandlerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lastSignal = 0;
        calls = 0;
        otherCalls = 0;
        previousHandlerCalls = 0;
    }
};

TEST_F(CtrlCHandlerTest, SignalsReachTheCallbackAndTheProcessSurvives)
{
    CtrlCHandler handler(recordSignal);
    // SIGINT comes twice to show that the handler stays installed after a delivery; the default
    // action would end the process.
    const int signals[] = {SIGINT, SIGHUP, SIGINT};
    int expectedCalls = 0;
    for (int sig : signals)
    {
        // raise() returns only after the handler has run.
        ASSERT_EQ(raise(sig), 0);
        ++expectedCalls;
        EXPECT_EQ(lastSignal.load(), sig);
        EXPECT_EQ(calls.load(), expectedCalls);
    }
}

TEST_F(CtrlCHandlerTest, OnlyOneAtATime)
{
    {
        CtrlCHandler first(recordSignal);
        EXPECT_THROW(CtrlCHandler second(otherCallback), CtrlCHandlerException);
        // The failed second one must not have taken over the first's slot.
        EXPECT_EQ(first.getCallback(), &recordSignal);
        raise(SIGINT);
        EXPECT_EQ(calls.load(), 1);
        EXPECT_EQ(otherCalls.load(), 0);
    }
    // Once the first is gone the slot is free again.
    CtrlCHandler again(otherCallback);
    raise(SIGINT);
    EXPECT_EQ(otherCalls.load(), 1);
}

TEST_F(CtrlCHandlerTest, CallbackCanBeReplacedOrCleared)
{
    CtrlCHandler handler;
    EXPECT_EQ(handler.getCallback(), nullptr);
    raise(SIGINT); // no callback: ignored, not fatal

    handler.setCallback(recordSignal);
    EXPECT_EQ(handler.getCallback(), &recordSignal);
    raise(SIGHUP);
    EXPECT_EQ(lastSignal.load(), SIGHUP);

    handler.setCallback(otherCallback);
    raise(SIGINT);
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(otherCalls.load(), 1);

    handler.setCallback(nullptr);
    // Both counters stay at 1: the earlier SIGHUP went to recordSignal, the SIGINT to
    // otherCallback, and this one to neither.
    raise(SIGHUP);
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(otherCalls.load(), 1);
}

TEST_F(CtrlCHandlerTest, DestructionRestoresThePreviousDispositions)
{
    struct sigaction mine = {};
    mine.sa_handler = previousHandler;
    sigemptyset(&mine.sa_mask);
    // The dispositions found on entry, put back at the end so that previousHandler does not stay
    // installed for later tests.
    struct sigaction saved[2];
    const int signals[] = {SIGINT, SIGHUP};
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_EQ(sigaction(signals[i], &mine, &saved[i]), 0);
    }

    {
        CtrlCHandler handler(recordSignal);
        raise(SIGINT);
        EXPECT_EQ(calls.load(), 1);
        EXPECT_EQ(previousHandlerCalls.load(), 0);
    }

    for (int sig : signals)
    {
        raise(sig);
    }
    // The single call dates from inside the scope; the two raises after it, one per signal, both
    // went to previousHandler.
    EXPECT_EQ(calls.load(), 1);
    EXPECT_EQ(previousHandlerCalls.load(), 2);

    for (int i = 0; i < 2; ++i)
    {
        sigaction(signals[i], &saved[i], nullptr);
    }
}

// A termination request must still end the process: the handler leaves
// SIGTERM as it found it.
TEST_F(CtrlCHandlerTest, TerminationIsNotCaught)
{
    struct sigaction before = {};
    // With a null new action sigaction only reads the current disposition, so the comparison
    // changes nothing.
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &before), 0);
    CtrlCHandler handler(recordSignal);
    struct sigaction during = {};
    ASSERT_EQ(sigaction(SIGTERM, nullptr, &during), 0);
    EXPECT_EQ(during.sa_handler, before.sa_handler);
    // The death test runs raise() in a child process, so SIGTERM ends the child and the test
    // itself goes on.
    EXPECT_DEATH(raise(SIGTERM), "");
}

} // namespace
