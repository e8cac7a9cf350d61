// Offset-ordered event queues of fixed room (framework layer).
#include "midi/queue.h"

#include <algorithm>

namespace kestle::midi {

EventQueue::EventQueue() {
  events_.reserve(kInitialCapacity);
}

bool EventQueue::Add(const Event& event) {
  if (events_.size() == events_.capacity()) return false;
  // Events mostly come in offset order: the end is then the place, without a search.
  if (events_.empty() || events_.back().Offset <= event.Offset) {
    events_.push_back(event);
    return true;
  }
  auto at =
      std::upper_bound(events_.begin(), events_.end(), event.Offset,
                       [](int32_t offset, const Event& queued) { return offset < queued.Offset; });
  events_.insert(at, event);
  return true;
}

std::vector<Event>& EventQueue::AppendAllEvents(std::vector<Event>& list) const {
  list.insert(list.end(), events_.begin(), events_.end());
  return list;
}

void EventQueue::Reserve(size_t n) {
  if (events_.capacity() < n) events_.reserve(n);
}

}  // namespace kestle::midi
