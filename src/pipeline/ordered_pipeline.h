#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

#include "pipeline/bounded_queue.h"
#include "pipeline/weight_budget.h"

namespace pgn2dots::pipeline {

/// What the read stage fills: one unit of work at a time, handed on when full.
template <typename Unit>
class UnitFeed {
 public:
  virtual ~UnitFeed() = default;
  /// The unit being filled.
  virtual Unit& Current() = 0;
  /// Hands the current unit on and makes an empty one current; false once the run is stopping
  /// (another stage failed): the read stage then ends without touching a unit again.
  virtual bool HandOn() = 0;
  /// True once the run is stopping: the read stage may end without filling its unit to the end
  /// (a giant game is not read on after a write error).
  virtual bool Stopping() const { return false; }
};

/// How much work may be under way at once: at most `units` units, and at most `weight` (the sum
/// of the units' Weight(), where a unit has one) from the hand-on of a unit to the end of its
/// writing; a unit heavier than that goes alone.
struct InFlight {
  InFlight(std::size_t unit_count, std::size_t max_weight = SIZE_MAX)  // NOLINT: a count alone
      : units(unit_count), weight(max_weight) {}
  std::size_t units;
  std::size_t weight;
};

/// The weight of a unit: its Weight(), or nothing for a unit that has none.
template <typename Unit>
std::size_t WeightOf(const Unit& unit) {
  if constexpr (requires { unit.Weight(); }) {
    return unit.Weight();
  } else {
    return 0;
  }
}

/// Starts a thread that runs `body`; throws std::system_error when the system gives no thread
/// (too many threads, too little memory for its stack). Tests put in one that refuses.
using ThreadStarter = std::function<std::jthread(std::function<void()> body)>;

inline std::jthread StartThread(std::function<void()> body) {
  return std::jthread(std::move(body));
}

/// Runs a read stage, a convert stage and a write stage over units of work.
///
/// `read(feed)` runs on the calling thread and fills units in order, handing each on through the
/// feed (the last one too). `convert(unit)` runs on `workers` threads, each unit on one of them.
/// `write(unit)` runs on one thread and takes the units in the order they were handed on; each
/// unit is then emptied (`Clear()`) and filled again. At most `in_flight.units` units exist, and
/// at most `in_flight.weight` of their weight is under way (WeightBudget), so memory stays bounded
/// whatever the input. With no workers all three run on the calling thread, one unit at a time.
///
/// The first error of any stage stops every stage promptly (no unit is converted or written
/// after it) and is thrown here once all threads have ended; no thread outlives the call.
///
/// A thread that `start_thread` cannot start is no failure: the run goes on with the converting
/// threads that did start, and where not even one of them and the writing thread did, on the
/// calling thread alone. The units are the same either way.
template <typename Unit, typename Read, typename Convert, typename Write>
void RunOrdered(std::size_t workers, InFlight limits, Read read, Convert convert, Write write,
                const ThreadStarter& start_thread = StartThread) {
  const std::size_t in_flight = limits.units;
  if (workers == 0) {
    // One thread: each unit goes through all stages as soon as it is full.
    class DirectFeed final : public UnitFeed<Unit> {
     public:
      DirectFeed(Convert& convert, Write& write) : convert_(convert), write_(write) {}
      Unit& Current() override { return unit_; }
      bool HandOn() override {
        convert_(unit_);
        write_(unit_);
        unit_.Clear();
        return true;
      }

     private:
      Convert& convert_;
      Write& write_;
      Unit unit_;
    } feed(convert, write);
    read(feed);
    return;
  }

  struct Numbered {
    std::uint64_t sequence = 0;
    std::unique_ptr<Unit> unit;
    std::size_t weight = 0;  // what the unit took of the budget
  };
  BoundedQueue<std::unique_ptr<Unit>> empty(in_flight);
  BoundedQueue<Numbered> to_convert(in_flight);
  BoundedQueue<Numbered> to_write(in_flight);
  BoundedQueue<std::exception_ptr> errors(workers + 2);
  WeightBudget budget(limits.weight);
  std::atomic<bool> stopping = false;
  const auto stop = [&] {
    errors.Push(std::current_exception());
    stopping = true;
    budget.Cancel();
    empty.Cancel();
    to_convert.Cancel();
    to_write.Cancel();
  };
  for (std::size_t i = 0; i < in_flight; ++i) empty.Push(std::make_unique<Unit>());

  // The converting threads, then the writing thread.
  std::vector<std::jthread> threads;
  const auto join = [&threads] {
    for (std::jthread& thread : threads) {
      if (thread.joinable()) thread.join();
    }
  };
  const auto convert_units = [&] {
    try {
      for (Numbered numbered; to_convert.Pop(numbered);) {
        convert(*numbered.unit);
        if (!to_write.Push(std::move(numbered))) return;
      }
    } catch (...) {
      stop();
    }
  };
  const auto write_units = [&] {
    try {
      // Units come in any order; each waits in the slot of its number until those before it
      // are written. At most `in_flight` are under way, so their slots never collide.
      std::vector<Numbered> waiting(in_flight);
      std::uint64_t next = 0;
      for (Numbered numbered; to_write.Pop(numbered);) {
        waiting[numbered.sequence % in_flight] = std::move(numbered);
        for (;;) {
          Numbered& slot = waiting[next % in_flight];
          if (!slot.unit) break;
          write(*slot.unit);
          slot.unit->Clear();
          budget.Give(slot.weight);
          ++next;
          if (!empty.Push(std::move(slot.unit))) return;
        }
      }
    } catch (...) {
      stop();
    }
  };
  std::size_t started = 0;  // converting threads
  bool writing = false;
  try {
    threads.reserve(workers + 1);
    try {
      for (; started < workers; ++started) threads.push_back(start_thread(convert_units));
    } catch (const std::system_error&) {
      // The system gives no more threads: those that started do the work.
    }
    if (started > 0) {
      try {
        threads.push_back(start_thread(write_units));
        writing = true;
      } catch (const std::system_error&) {
      }
    }
  } catch (...) {
    stop();
    join();
    throw;
  }
  if (!writing || started == 0) {
    // Not even one converting thread and the writing thread: the calling thread does it all.
    empty.Cancel();
    to_convert.Cancel();
    to_write.Cancel();
    join();
    RunOrdered<Unit>(0, limits, std::move(read), std::move(convert), std::move(write));
    return;
  }

  // The reader fills units and hands them to the converting threads; it waits while all units,
  // or all the weight the budget allows, are under way.
  class QueuedFeed final : public UnitFeed<Unit> {
   public:
    QueuedFeed(BoundedQueue<std::unique_ptr<Unit>>& empty, BoundedQueue<Numbered>& to_convert,
               WeightBudget& budget, const std::atomic<bool>& stopping)
        : empty_(empty), to_convert_(to_convert), budget_(budget), stopping_(stopping) {
      running_ = empty_.Pop(unit_);
    }
    Unit& Current() override { return *unit_; }
    bool HandOn() override {
      const std::size_t weight = WeightOf(*unit_);
      running_ = running_ && budget_.Take(weight) &&
                 to_convert_.Push({sequence_++, std::move(unit_), weight}) && empty_.Pop(unit_);
      return running_;
    }
    bool Stopping() const override { return !running_ || stopping_; }
    bool Running() const { return running_; }

   private:
    BoundedQueue<std::unique_ptr<Unit>>& empty_;
    BoundedQueue<Numbered>& to_convert_;
    WeightBudget& budget_;
    const std::atomic<bool>& stopping_;
    std::unique_ptr<Unit> unit_;
    std::uint64_t sequence_ = 0;
    bool running_ = false;
  };
  try {
    QueuedFeed feed(empty, to_convert, budget, stopping);
    if (feed.Running()) read(feed);
    to_convert.Close();
  } catch (...) {
    stop();
  }
  // The workers end when the units are all converted (or the run stops); the writer once they
  // have handed on the last one.
  for (std::size_t i = 0; i < started; ++i) threads[i].join();
  to_write.Close();
  join();
  errors.Close();
  if (std::exception_ptr error; errors.Pop(error)) std::rethrow_exception(error);
}

}  // namespace pgn2dots::pipeline
