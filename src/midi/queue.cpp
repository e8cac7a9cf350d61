// Offset-ordered event queues under their reader-writer locks (framework layer).
#include "midi/queue.h"

#include <algorithm>
#include <mutex>

namespace kestle::midi {

EventQueue::EventQueue() {
  events_.reserve(kInitialCapacity);
}

void EventQueue::Add(const Event& event) {
  std::unique_lock lock(mu_);
  auto at =
      std::upper_bound(events_.begin(), events_.end(), event.Offset,
                       [](int32_t offset, const Event& queued) { return offset < queued.Offset; });
  events_.insert(at, event);
  size_.store(events_.size(), std::memory_order_release);
}

std::vector<Event>& EventQueue::AppendAllEvents(std::vector<Event>& list) const {
  std::shared_lock lock(mu_);
  list.insert(list.end(), events_.begin(), events_.end());
  return list;
}

void EventQueue::clearEvents() {
  std::unique_lock lock(mu_);
  events_.clear();
  size_.store(0, std::memory_order_release);
}

void EventQueue::Reserve(size_t n) {
  std::unique_lock lock(mu_);
  if (events_.capacity() < n) events_.reserve(n);
}

size_t EventQueue::Capacity() const {
  std::shared_lock lock(mu_);
  return events_.capacity();
}

void EventBuffer::ClearInput() {
  input_.Clear();
}

void EventBuffer::ClearOutput() {
  output_.Clear();
}

void EventBuffer::AddInputEvent(const Event& event) {
  input_.Add(event);
}

std::vector<Event>& EventBuffer::AppendInputEvents(std::vector<Event>& list) const {
  return input_.AppendAllEvents(list);
}

void EventBuffer::AddOutputEvent(const Event& event) {
  output_.Add(event);
}

std::vector<Event>& EventBuffer::AppendOutputEvents(std::vector<Event>& list) const {
  return output_.AppendAllEvents(list);
}

void EventBuffer::ReserveOutputEvents(size_t n) {
  output_.Reserve(n);
}

}  // namespace kestle::midi
