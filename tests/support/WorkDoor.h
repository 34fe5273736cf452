#pragma once
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <vector>

// Holds work on a worker thread until the test opens it: the work passes
// the door with a name (the path it decodes, say) and waits there; the test
// waits until a name has arrived, looks at the window meanwhile, and opens.
// Opens when it goes, so that a failing test never leaves a worker waiting.
class WorkDoor {
public:
    WorkDoor() : FState(std::make_shared<State>()) {}
    ~WorkDoor() { Open(); }
    WorkDoor(const WorkDoor&) = delete;
    WorkDoor& operator=(const WorkDoor&) = delete;

    // What the work calls on its thread; it may outlive the door. Work that
    // is cancelled (a stop requested through cancel) leaves it as well.
    std::function<void(const std::string&, std::stop_token cancel)> Pass() const
    {
        return [state = FState](const std::string& name, std::stop_token cancel) {
            std::unique_lock lock(state->mutex);
            state->arrived.push_back(name);
            state->changed.notify_all();
            state->changed.wait(lock, cancel, [&] { return state->open; });
        };
    }
    // Until work named name (any work, when name is empty) reached the door;
    // false after five seconds.
    bool WaitStarted(const std::string& name = {})
    {
        std::unique_lock lock(FState->mutex);
        return FState->changed.wait_for(lock, std::chrono::seconds(5), [&] {
            return name.empty() ? !FState->arrived.empty()
                                : std::find(FState->arrived.begin(), FState->arrived.end(), name) !=
                                      FState->arrived.end();
        });
    }
    void Open()
    {
        {
            const std::lock_guard lock(FState->mutex);
            FState->open = true;
        }
        FState->changed.notify_all();
    }

private:
    struct State {
        std::mutex mutex;
        std::condition_variable_any changed;
        std::vector<std::string> arrived;
        bool open = false;
    };
    std::shared_ptr<State> FState;
};
