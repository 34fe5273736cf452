#pragma once
#include <QObject>
#include <QPointer>

#include <atomic>
#include <cstdint>
#include <memory>
#include <stop_token>
#include <thread>
#include <utility>
#include <vector>

#ifdef TAVRIN_TSAN
#include <sanitizer/tsan_interface.h>
#endif

// How every worker thread of the program runs: a std::jthread per run, told
// to stop through its stop token; a generation that tells the current run
// from the ones it superseded, whose results are dropped; and Deliver, the
// only place where a call crosses from one thread to another.
//
// Adding a worker? Copy TBackgroundScan when the run reports to an object on
// the window's thread as it goes (Start, Deliver, Cancel), or
// TStartupReadAhead when a caller waits for what the run made (Start, Wait).

// One run of a worker, counted from 1; a later run supersedes every earlier one.
using TRun = std::uint64_t;

// Which run is current, and the hand-off of a call to the receiver's thread.
// Calls are made from the receiver thread's event loop, in the order they were
// delivered, and only while their run is still current by then.
class TDelivery {
public:
    // receiver: the object whose thread Deliver posts to; null for a worker
    // whose results are waited for rather than delivered.
    explicit TDelivery(QObject* receiver = nullptr) : FReceiver(receiver) {}

    TRun Current() const { return FCurrent->load(); }
    bool IsCurrent(TRun run) const { return run == FCurrent->load(); }
    // Makes a new run current: what earlier runs deliver is dropped from now on.
    TRun Supersede() { return ++*FCurrent; }

    // Posts call to the receiver's thread, to be made there while run is
    // still current and the receiver alive. Any thread; the receiver must be
    // alive while Deliver is called, which its owning the worker ensures.
    template <typename Call>
    void Deliver(TRun run, Call call) const
    {
        DeliverTo(FReceiver, run, std::move(call));
    }
    // The same to another object's thread, under the same runs: the archive
    // index keeper hands its jobs to its database thread this way.
    template <typename Call>
    void DeliverTo(QObject* receiver, TRun run, Call call) const
    {
        if (!receiver)
            return;
        QMetaObject::invokeMethod(receiver, TPosted<Call>{receiver, FCurrent, run, std::move(call), {}},
                                  Qt::QueuedConnection);
    }

private:
    // Qt's event queue orders a post before its call, but Qt is not built
    // with ThreadSanitizer, so the hand-off is announced to it here, on the
    // address of each delivery's own token (a race between two deliveries
    // still shows). The token is the last member of what is posted and
    // announces at every move, so that everything the worker wrote into the
    // post precedes it.
    class THandOff {
    public:
        THandOff() { Release(); }
        THandOff(THandOff&&) noexcept { Release(); }
        THandOff& operator=(THandOff&&) = delete;
        ~THandOff() { Acquire(); }
        void Acquire() const
        {
#ifdef TAVRIN_TSAN
            __tsan_acquire(const_cast<THandOff*>(this));
#endif
        }

    private:
        void Release() const
        {
#ifdef TAVRIN_TSAN
            __tsan_release(const_cast<THandOff*>(this));
#endif
        }
    };

    template <typename Call>
    struct TPosted {
        QPointer<QObject> alive;
        std::shared_ptr<std::atomic<TRun>> current;
        TRun run;
        Call call;
        THandOff handOff;

        void operator()()
        {
            handOff.Acquire();
            if (alive && run == current->load())
                call();
        }
    };

    QObject* FReceiver;
    // Shared with the calls in flight, which may be made after the worker is gone.
    std::shared_ptr<std::atomic<TRun>> FCurrent = std::make_shared<std::atomic<TRun>>(0);
};

// The thread side: Start runs body(std::stop_token, TRun) on a thread of its
// own. Owned by the object that starts the runs and used on its thread; a
// run's body may call Deliver and IsCurrent from its own thread.
class TWorker : public TDelivery {
public:
    using TDelivery::TDelivery;
    // Asks every run still going to stop and waits for their threads.
    ~TWorker();
    TWorker(const TWorker&) = delete;
    TWorker& operator=(const TWorker&) = delete;

    // Cancels the current run, then starts body as the new current run.
    template <typename Body>
    TRun Start(Body body)
    {
        Cancel();
        JoinReturned();
        const TRun run = Current();
        auto returned = std::make_shared<std::atomic<bool>>(false);
        FThread.thread = std::jthread([body = std::move(body), run, returned](std::stop_token stop) mutable {
            struct TMark {
                std::atomic<bool>& returned;
                ~TMark() { returned.store(true); }
            } mark{*returned};
            body(stop, run);
        });
        FThread.returned = std::move(returned);
        return run;
    }
    // Supersedes the current run: it is asked to stop, what it delivers from
    // now on is dropped, and its thread is set aside until it has returned.
    // Never waits: a run stalled in a system call (a network mount that does
    // not answer) returns only when that call does.
    void Cancel();
    // Asks the current run to stop; what it still delivers arrives.
    void RequestStop();
    // Waits for the current run's thread to end.
    void Wait();

private:
    struct TThread {
        std::jthread thread;
        std::shared_ptr<std::atomic<bool>> returned;
    };
    void JoinReturned();

    TThread FThread;
    std::vector<TThread> FSetAside;
};
