#pragma once

#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace pgn2dots::pipeline {

/// How much work may be under way between threads at once, weighed (units of text), so that
/// memory stays bounded by the weight of the work rather than by a count of units: a count lets
/// as many giant games be under way as there are units. A unit heavier than the whole budget
/// still goes, but only when nothing else is under way.
class WeightBudget {
 public:
  explicit WeightBudget(std::size_t budget) : budget_(budget) {}

  /// Waits until `weight` fits beside what is under way (or nothing is) and takes it; false once
  /// the budget is cancelled.
  bool Take(std::size_t weight) {
    std::unique_lock lock(mutex_);
    freed_.wait(lock, [&] { return cancelled_ || taken_ == 0 || taken_ + weight <= budget_; });
    if (cancelled_) return false;
    taken_ += weight;
    return true;
  }

  /// Gives back what a unit took once it is done with.
  void Give(std::size_t weight) {
    {
      std::lock_guard lock(mutex_);
      taken_ -= weight;
    }
    freed_.notify_all();
  }

  /// Every Take, waiting or later, returns false at once.
  void Cancel() {
    {
      std::lock_guard lock(mutex_);
      cancelled_ = true;
    }
    freed_.notify_all();
  }

 private:
  const std::size_t budget_;
  std::mutex mutex_;
  std::condition_variable freed_;
  std::size_t taken_ = 0;
  bool cancelled_ = false;
};

}  // namespace pgn2dots::pipeline
