#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <thread>
#include <utility>
#include <vector>

#include "pipeline/bounded_queue.h"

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
};

/// Runs a read stage, a convert stage and a write stage over units of work.
///
/// `read(feed)` runs on the calling thread and fills units in order, handing each on through the
/// feed (the last one too). `convert(unit)` runs on `workers` threads, each unit on one of them.
/// `write(unit)` runs on one thread and takes the units in the order they were handed on; each
/// unit is then emptied (`Clear()`) and filled again. At most `in_flight` units exist, so memory
/// stays bounded whatever the input. With no workers all three run on the calling thread, one
/// unit at a time.
///
/// The first error of any stage stops every stage promptly (no unit is converted or written
/// after it) and is thrown here once all threads have ended; no thread outlives the call.
template <typename Unit, typename Read, typename Convert, typename Write>
void RunOrdered(std::size_t workers, std::size_t in_flight, Read read, Convert convert,
                Write write) {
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
  };
  BoundedQueue<std::unique_ptr<Unit>> empty(in_flight);
  BoundedQueue<Numbered> to_convert(in_flight);
  BoundedQueue<Numbered> to_write(in_flight);
  BoundedQueue<std::exception_ptr> errors(workers + 2);
  const auto stop = [&] {
    errors.Push(std::current_exception());
    empty.Cancel();
    to_convert.Cancel();
    to_write.Cancel();
  };
  for (std::size_t i = 0; i < in_flight; ++i) empty.Push(std::make_unique<Unit>());

  std::vector<std::jthread> threads;
  const auto join = [&threads] {
    for (std::jthread& thread : threads) {
      if (thread.joinable()) thread.join();
    }
  };
  try {
    for (std::size_t i = 0; i < workers; ++i) {
      threads.emplace_back([&] {
        try {
          for (Numbered numbered; to_convert.Pop(numbered);) {
            convert(*numbered.unit);
            if (!to_write.Push(std::move(numbered))) return;
          }
        } catch (...) {
          stop();
        }
      });
    }
    threads.emplace_back([&] {
      try {
        // Units come in any order; each waits in the slot of its number until those before it
        // are written. At most `in_flight` are under way, so their slots never collide.
        std::vector<std::unique_ptr<Unit>> waiting(in_flight);
        std::uint64_t next = 0;
        for (Numbered numbered; to_write.Pop(numbered);) {
          waiting[numbered.sequence % in_flight] = std::move(numbered.unit);
          for (;;) {
            std::unique_ptr<Unit>& unit = waiting[next % in_flight];
            if (!unit) break;
            write(*unit);
            unit->Clear();
            ++next;
            if (!empty.Push(std::move(unit))) return;
          }
        }
      } catch (...) {
        stop();
      }
    });
  } catch (...) {
    // A thread could not be started: the ones that were stop.
    stop();
    join();
    throw;
  }

  // The reader fills units and hands them to the converting threads; it waits while all units
  // are under way.
  class QueuedFeed final : public UnitFeed<Unit> {
   public:
    QueuedFeed(BoundedQueue<std::unique_ptr<Unit>>& empty, BoundedQueue<Numbered>& to_convert)
        : empty_(empty), to_convert_(to_convert) {
      running_ = empty_.Pop(unit_);
    }
    Unit& Current() override { return *unit_; }
    bool HandOn() override {
      running_ = running_ && to_convert_.Push({sequence_++, std::move(unit_)}) && empty_.Pop(unit_);
      return running_;
    }
    bool Running() const { return running_; }

   private:
    BoundedQueue<std::unique_ptr<Unit>>& empty_;
    BoundedQueue<Numbered>& to_convert_;
    std::unique_ptr<Unit> unit_;
    std::uint64_t sequence_ = 0;
    bool running_ = false;
  };
  try {
    QueuedFeed feed(empty, to_convert);
    if (feed.Running()) read(feed);
    to_convert.Close();
  } catch (...) {
    stop();
  }
  // The workers end when the units are all converted (or the run stops); the writer once they
  // have handed on the last one.
  for (std::size_t i = 0; i < workers; ++i) threads[i].join();
  to_write.Close();
  join();
  errors.Close();
  if (std::exception_ptr error; errors.Pop(error)) std::rethrow_exception(error);
}

}  // namespace pgn2dots::pipeline
