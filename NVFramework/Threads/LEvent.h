#pragma once
// LEvent: a reference-counted auto-reset event, for events whose owners share them (a
// worker's completion event, the thread pool's worker-free events). Always held through RCPtr.
// The counted manual-reset event is LWrapper<TrafficLight, LRefCountedObject>.
#include "ObjectBase/LRefCountedObject.h"
#include "Threads/Event.h"

namespace NV
{
class LEvent : public Event, public virtual LRefCountedObject
{
public:
    LEvent() : Event(true) {}
    ~LEvent() override = default;
};
} // namespace NV
