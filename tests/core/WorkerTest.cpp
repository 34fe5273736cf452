#include "Worker.h"

#include <QCoreApplication>
#include <QObject>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>

namespace {

// What was made of the calls delivered: which, and on which thread.
struct Made {
    int call;
    bool onReceiversThread;

    bool operator==(const Made&) const = default;
};

// A call is made on the receiver's thread, from its event loop, and only
// while the run it belongs to is still the current one: a later Start, a
// Cancel or a Supersede drops what an earlier run delivered, even a call
// posted before and not yet made. RequestStop keeps the run current.
TEST(Worker, DeliversOnTheReceiversThreadOnlyWhileItsRunIsCurrent)
{
    QObject receiver;
    TWorker worker(&receiver);
    const std::thread::id owner = std::this_thread::get_id();
    std::vector<Made> made;
    const auto deliver = [&](int call) {
        return [&, call](std::stop_token, TRun run) {
            worker.Deliver(run, [&, call] { made.push_back({call, std::this_thread::get_id() == owner}); });
        };
    };

    const TRun first = worker.Start(deliver(1));
    worker.Wait();
    EXPECT_TRUE(made.empty());  // posted, not made
    const TRun second = worker.Start(deliver(2));
    worker.Wait();
    QCoreApplication::processEvents();
    EXPECT_NE(first, second);
    EXPECT_FALSE(worker.IsCurrent(first));
    EXPECT_TRUE(worker.IsCurrent(second));
    EXPECT_EQ(made, (std::vector<Made>{{2, true}}));

    made.clear();
    const struct {
        const char* name;
        void (*then)(TWorker&);
        bool kept;
    } cases[] = {
        {"cancelled", [](TWorker& w) { w.Cancel(); }, false},
        {"superseded", [](TWorker& w) { w.Supersede(); }, false},
        {"asked to stop", [](TWorker& w) { w.RequestStop(); }, true},
        {"left alone", [](TWorker&) {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        made.clear();
        worker.Start(deliver(3));
        worker.Wait();
        c.then(worker);
        QCoreApplication::processEvents();
        EXPECT_EQ(made, c.kept ? (std::vector<Made>{{3, true}}) : std::vector<Made>());
    }
}

// Calls for a receiver that is gone are dropped, whatever they hold.
TEST(Worker, ACallForAReceiverGoneIsDropped)
{
    auto receiver = std::make_unique<QObject>();
    TDelivery delivery(receiver.get());
    auto held = std::make_shared<int>(0);
    bool made = false;
    delivery.Deliver(delivery.Current(), [&made, held] { made = true; });
    receiver.reset();
    QCoreApplication::processEvents();
    EXPECT_FALSE(made);
    EXPECT_EQ(held.use_count(), 1);  // the call went with the receiver
}

// A run that does not return (a folder call on a mount that does not answer)
// is asked to stop and set aside by Cancel and by a new Start, never waited
// for there; the worker's destruction waits for it.
TEST(Worker, CancelNeverWaitsAndDestructionDoes)
{
    std::promise<void> entered, release;
    std::shared_future<void> released = release.get_future().share();
    std::atomic<bool> stopAsked = false, returned = false;
    bool secondRan = false;
    {
        TWorker worker;
        worker.Start([&](std::stop_token stop, TRun) {
            entered.set_value();
            released.wait();
            stopAsked = stop.stop_requested();
            returned = true;
        });
        entered.get_future().wait();
        worker.Cancel();
        worker.Start([&](std::stop_token, TRun) { secondRan = true; });
        worker.Wait();
        EXPECT_TRUE(secondRan);
        EXPECT_FALSE(returned);
        release.set_value();
    }
    EXPECT_TRUE(returned);
    EXPECT_TRUE(stopAsked);
}

}  // namespace
