#include "SlideShow.h"

#include "caView.h"

#include <algorithm>

TSlideShow::TSlideShow(TView& view, std::function<TStep()> direction, std::function<bool()> repeat,
                       QObject* parent)
    : QObject(parent), FView(view), FDirection(std::move(direction)), FRepeat(std::move(repeat))
{
    FTimer.setParent(this);
    FTimer.setObjectName(QStringLiteral("tmrSlide"));
    connect(&FTimer, &QTimer::timeout, this, &TSlideShow::Tick);
}

void TSlideShow::Start(int delay)
{
    FRunning = true;
    FDelay = delay;
    FTimer.setInterval(std::max(0, delay));
    // A timer without an interval would fire on every pass of the event
    // loop; such a show never steps but can still be stopped.
    if (delay > 0)
        FTimer.start();
    else
        FTimer.stop();
    emit RunningChanged(true);
}

void TSlideShow::StartRoute(std::vector<std::string> route, int delay)
{
    FRoute = std::move(route);
    FRoutePosition = -1;
    Start(delay);
}

void TSlideShow::Hold(int ms)
{
    if (FRunning && FTimer.isActive() && ms > 0)
        FTimer.start(ms);
}

void TSlideShow::Stop()
{
    FRoute.clear();
    FRoutePosition = -1;
    FRunning = false;
    FTimer.stop();
    emit RunningChanged(false);
}

bool TSlideShow::Step(TStep step)
{
    if (!FRoute.empty())
        return StepAlongRoute(step);
    const bool moved = step == TStep::Next ? FView.Next(FRepeat()) : FView.Previous(FRepeat());
    if (!moved)
        Stop();
    return moved;
}

bool TSlideShow::StepAlongRoute(TStep step)
{
    const int count = static_cast<int>(FRoute.size());
    const int direction = step == TStep::Next ? 1 : -1;
    int position = FRoutePosition;
    if (position < 0)
        position = step == TStep::Next ? -1 : count;
    // Each picture of the route is tried at most once per step.
    for (int tried = 0; tried < count; ++tried) {
        position += direction;
        if (position < 0 || position >= count) {
            if (!FRepeat())
                break;
            position = (position + count) % count;
        }
        const int index = FView.IndexOf(FRoute[position]);
        if (index >= 0) {
            FRoutePosition = position;
            FView.SetIndex(index);
            return true;
        }
    }
    Stop();
    return false;
}

void TSlideShow::Tick()
{
    // A hold lasts for one picture: the step this tick asks for may set
    // the next one.
    if (FTimer.interval() != FDelay)
        FTimer.setInterval(FDelay);
    switch (const TStep direction = FDirection()) {
    case TStep::Next:
    case TStep::Previous:
        emit StepRequested(direction);
        break;
    }
}
