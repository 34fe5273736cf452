#include "SlideShow.h"

#include "caView.h"

#include <algorithm>

TSlideShow::TSlideShow(TView& view, std::function<int()> sequenceType, QObject* parent)
    : QObject(parent), FView(view), FSequenceType(std::move(sequenceType))
{
    FTimer.setParent(this);
    FTimer.setObjectName(QStringLiteral("tmrSlide"));
    connect(&FTimer, &QTimer::timeout, this, &TSlideShow::Tick);
}

void TSlideShow::Start(int delay)
{
    FRunning = true;
    FTimer.setInterval(std::max(0, delay));
    // A timer without an interval would fire on every pass of the event
    // loop; such a show never steps but can still be stopped.
    if (delay > 0)
        FTimer.start();
    else
        FTimer.stop();
    emit RunningChanged(true);
}

void TSlideShow::Stop()
{
    FRunning = false;
    FTimer.stop();
    emit RunningChanged(false);
}

bool TSlideShow::Step(TStep step)
{
    const bool moved = step == TStep::Next ? FView.Next() : FView.Previous();
    if (!moved)
        Stop();
    return moved;
}

void TSlideShow::Tick()
{
    const int sequence = FSequenceType();
    if (sequence == 1)
        emit StepRequested(TStep::Next);
    else if (sequence == 2)
        emit StepRequested(TStep::Previous);
}
