#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <thread>
#include <utility>

namespace pgn2dots::pipeline {

/// A queue of at most `capacity` items between threads: the only way the stages of a run hand
/// work to each other. Closing it lets the takers finish what is in it; cancelling it stops
/// every giver and taker at once, waiting or not.
template <typename T>
class BoundedQueue {
 public:
  explicit BoundedQueue(std::size_t capacity) : capacity_(capacity) {}

  /// Waits for room and puts the item in; false (the item not taken) once the queue is
  /// cancelled.
  bool Push(T&& item) {
    std::unique_lock lock(mutex_);
    not_full_.wait(lock, [this] { return cancelled_ || items_.size() < capacity_; });
    if (cancelled_) return false;
    items_.push_back(std::move(item));
    lock.unlock();
    not_empty_.notify_one();
    return true;
  }

  /// Waits for an item and takes it; false once the queue is cancelled, or closed and empty.
  bool Pop(T& item) {
    std::unique_lock lock(mutex_);
    const auto ready = [this] { return cancelled_ || closed_ || !items_.empty(); };
    // The next item is usually a moment away. Waking a sleeping thread costs far more than that
    // on a virtual machine, and the stages would sleep and wake for every unit: look again a
    // few times, giving the processor away in between, before going to sleep.
    for (int spin = 0; spin < kSpins && !ready(); ++spin) {
      lock.unlock();
      std::this_thread::yield();
      lock.lock();
    }
    not_empty_.wait(lock, ready);
    if (cancelled_ || items_.empty()) return false;
    item = std::move(items_.front());
    items_.pop_front();
    lock.unlock();
    not_full_.notify_one();
    return true;
  }

  /// No more items will come: takers get what is left, then false.
  void Close() {
    {
      std::lock_guard lock(mutex_);
      closed_ = true;
    }
    not_empty_.notify_all();
  }

  /// Every Push and Pop, waiting or later, returns false at once.
  void Cancel() {
    {
      std::lock_guard lock(mutex_);
      cancelled_ = true;
    }
    not_empty_.notify_all();
    not_full_.notify_all();
  }

 private:
  /// How often a taker looks again before it sleeps.
  static constexpr int kSpins = 200;
  const std::size_t capacity_;
  std::mutex mutex_;
  std::condition_variable not_empty_;
  std::condition_variable not_full_;
  std::deque<T> items_;
  bool closed_ = false;
  bool cancelled_ = false;
};

}  // namespace pgn2dots::pipeline
