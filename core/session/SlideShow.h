#pragma once
#include "Step.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <string>
#include <vector>

class TView;

// The timed slide show, without a window: it owns the timer, reads the
// direction at every tick and asks for a step; steps, its own and the
// user's, move the picture list's index, and one that reaches an end of the
// list without wrapping ends the show. The main window owns one, answers
// StepRequested with its Previous and Next handlers and mirrors
// RunningChanged in its buttons and commands.
class TSlideShow : public QObject {
    Q_OBJECT
public:
    // direction is read at every tick; a value that is neither Next nor
    // Previous does nothing. repeat is read at every step: whether a step
    // wraps at an end of the list.
    TSlideShow(TView& view, std::function<TStep()> direction, std::function<bool()> repeat,
               QObject* parent = nullptr);

    // Starts the show with a step every delay milliseconds, the first one
    // delay after now; a delay of 0 or less never ticks (the show runs and
    // can be stopped, but never steps).
    void Start(int delay);
    // Starts a show that follows route (pictures by full path, in its order)
    // instead of the list: each step goes to the route's next picture that
    // is in the list, skipping those that are not, and wraps at an end only
    // when the list repeats. The first step goes to the route's first picture
    // (its last, stepping backwards). The route is forgotten when the show
    // stops.
    void StartRoute(std::vector<std::string> route, int delay);
    void Stop();
    bool IsRunning() const { return FRunning; }
    // The delay the show was last started with.
    int Delay() const { return FDelay; }
    // The time until the next tick as it was last set (the delay, or a
    // hold), and whether the show ticks.
    int Interval() const { return FTimer.interval(); }
    bool IsTicking() const { return FTimer.isActive(); }
    // The picture just shown stays ms from now (the time to read its
    // caption); the ticks after the next come at the delay again. Nothing
    // when the show does not tick.
    void Hold(int ms);

    // Moves the list's index one step (along the route while one is
    // followed); returns false, and ends a running
    // show, when an end of the list was reached without wrapping or the list
    // is empty. The caller shows the picture the index then names.
    bool Step(TStep step);

signals:
    // A tick: the window steps as if Previous or Next had been pressed.
    void StepRequested(TStep step);
    // After every Start and Stop, changed or not.
    void RunningChanged(bool running);

private:
    void Tick();
    bool StepAlongRoute(TStep step);

    TView& FView;
    std::function<TStep()> FDirection;
    std::function<bool()> FRepeat;
    QTimer FTimer;
    bool FRunning = false;
    int FDelay = 0;
    std::vector<std::string> FRoute;
    int FRoutePosition = -1;  // the route's picture shown last
};
