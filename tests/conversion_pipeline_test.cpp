#include "pipeline/conversion_pipeline.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <functional>
#include <new>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "base/byte_sink.h"
#include "base/byte_source.h"
#include "base/code_page.h"
#include "base/errors.h"
#include "memory_streams.h"
#include "pipeline/ordered_pipeline.h"
#include "platform/platform.h"
#include "writer/output_form.h"

namespace pgn2dots::pipeline {
namespace {

// --- The stages on units of numbers -------------------------------------------------------------

/// A unit of the runner's tests: ten numbers of one unit, squared by the convert stage.
struct Numbers {
  int number = 0;
  std::vector<int> values;
  void Clear() { values.clear(); }
};

enum class FailAt { kNowhere, kRead, kConvert, kWrite };

struct NumbersRun {
  std::vector<int> written;
  bool in_out_error = false;   // the run threw base::InOutError
  bool out_of_memory = false;  // the run threw std::bad_alloc
};

/// Runs `units` units through the three stages; the stage `fail` throws at unit `fail_unit`
/// (reading fails with an InOutError, converting runs out of memory, writing fails with an
/// InOutError).
NumbersRun RunNumbers(std::size_t workers, std::size_t in_flight, int units,
                      FailAt fail = FailAt::kNowhere, int fail_unit = 0) {
  NumbersRun run;
  try {
    RunOrdered<Numbers>(
        workers, in_flight,
        [&](UnitFeed<Numbers>& feed) {
          for (int u = 0; u < units; ++u) {
            if (fail == FailAt::kRead && u == fail_unit) throw base::InOutError("Lesefehler");
            feed.Current().number = u;
            for (int i = 0; i < 10; ++i) feed.Current().values.push_back(u * 10 + i);
            if (!feed.HandOn()) return;
          }
        },
        [&](Numbers& unit) {
          if (fail == FailAt::kConvert && unit.number == fail_unit) throw std::bad_alloc();
          // Some units take longer, so that they finish out of order.
          if (unit.number % 3 == 0) std::this_thread::yield();
          for (int& value : unit.values) value *= value;
        },
        [&](Numbers& unit) {
          if (fail == FailAt::kWrite && unit.number == fail_unit) {
            throw base::InOutError("Schreibfehler");
          }
          run.written.insert(run.written.end(), unit.values.begin(), unit.values.end());
        });
  } catch (const base::InOutError&) {
    run.in_out_error = true;
  } catch (const std::bad_alloc&) {
    run.out_of_memory = true;
  }
  return run;
}

std::vector<int> Squares(int count) {
  std::vector<int> squares;
  for (int i = 0; i < count; ++i) squares.push_back(i * i);
  return squares;
}

TEST(RunOrderedTest, WritesEveryUnitInReadOrderWhateverTheThreads) {
  for (const std::size_t workers : {0, 1, 2, 3, 8}) {
    for (const std::size_t in_flight : {1, 2, 5, 64}) {
      SCOPED_TRACE(testing::Message() << workers << " workers, " << in_flight << " units");
      const NumbersRun run = RunNumbers(workers, in_flight, 200);
      EXPECT_FALSE(run.in_out_error || run.out_of_memory);
      EXPECT_EQ(run.written, Squares(2000));
    }
  }
}

// The first failure of any stage ends the run with that error, after the units before it at
// most: nothing is written out of order or after the failure, and no thread is left waiting.
TEST(RunOrderedTest, AFailingStageStopsTheRunWithItsError) {
  const struct {
    FailAt fail;
    bool in_out_error;
  } cases[] = {{FailAt::kRead, true}, {FailAt::kConvert, false}, {FailAt::kWrite, true}};
  for (const auto& c : cases) {
    for (const std::size_t workers : {0, 1, 3, 8}) {
      for (const int fail_unit : {0, 1, 37, 199}) {
        SCOPED_TRACE(testing::Message() << "stage " << static_cast<int>(c.fail) << ", " << workers
                                        << " workers, unit " << fail_unit);
        const NumbersRun run = RunNumbers(workers, 4, 200, c.fail, fail_unit);
        EXPECT_EQ(run.in_out_error, c.in_out_error);
        EXPECT_EQ(run.out_of_memory, !c.in_out_error);
        const std::vector<int> squares = Squares(2000);
        ASSERT_LE(run.written.size(), static_cast<std::size_t>(fail_unit) * 10);
        EXPECT_TRUE(std::equal(run.written.begin(), run.written.end(), squares.begin()));
      }
    }
  }
}

/// A unit of the budget's tests: its weight, as a batch weighs its units of text.
struct Weighed {
  std::size_t weight = 0;
  std::size_t Weight() const { return weight; }
  void Clear() { weight = 0; }
};

// The weight under way never passes the budget, whatever the thread count: a unit heavier than
// the budget goes alone. (Without the budget the 16 units of the count would be under way at once,
// 16 giant games as well as 16 small batches.)
TEST(RunOrderedTest, TheWeightUnderWayStaysWithinTheBudget) {
  constexpr std::size_t kBudget = 100;
  const std::size_t weights[] = {60, 30, 50, 250, 10, 90, 40, 40, 20, 300, 5, 5, 95, 1};
  for (const std::size_t workers : {1, 3, 8}) {
    SCOPED_TRACE(testing::Message() << workers << " workers");
    std::atomic<std::size_t> under_way = 0;
    std::atomic<bool> over_budget = false;
    std::vector<std::size_t> written;
    RunOrdered<Weighed>(
        workers, InFlight(16, kBudget),
        [&](UnitFeed<Weighed>& feed) {
          for (int round = 0; round < 20; ++round) {
            for (const std::size_t weight : weights) {
              feed.Current().weight = weight;
              if (!feed.HandOn()) return;
            }
          }
        },
        [&](Weighed& unit) {
          const std::size_t now = under_way += unit.weight;
          if (now > kBudget && now != unit.weight) over_budget = true;
          std::this_thread::yield();
        },
        [&](Weighed& unit) {
          under_way -= unit.weight;
          written.push_back(unit.weight);
        });
    EXPECT_FALSE(over_budget);
    EXPECT_EQ(written.size(), 20 * std::size(weights));
  }
}

// Once a stage has failed, the read stage is told to stop: it need not fill its unit to the end
// (a giant game is not read on after a write error).
TEST(RunOrderedTest, TheReadStageLearnsThatTheRunStops) {
  for (const std::size_t workers : {1, 3}) {
    SCOPED_TRACE(testing::Message() << workers << " workers");
    bool told = false;
    EXPECT_THROW(RunOrdered<Numbers>(
                     workers, 4,
                     [&](UnitFeed<Numbers>& feed) {
                       EXPECT_FALSE(feed.Stopping());
                       feed.Current().values.push_back(1);
                       if (!feed.HandOn()) return;
                       // Reading a giant unit: it looks at the feed between its blocks.
                       const auto deadline =
                           std::chrono::steady_clock::now() + std::chrono::seconds(30);
                       while (!feed.Stopping() && std::chrono::steady_clock::now() < deadline) {
                         std::this_thread::yield();
                       }
                       told = feed.Stopping();
                     },
                     [](Numbers&) {}, [](Numbers&) { throw base::InOutError("Schreibfehler"); }),
                 base::InOutError);
    EXPECT_TRUE(told);
  }
}

// A thread that the system does not give is no failure: the threads that started do the work, or
// the calling thread alone, and every unit is written in order all the same.
TEST(RunOrderedTest, ThreadsThatCannotStartLeaveTheWorkToFewer) {
  for (const std::size_t workers : {1, 3, 8}) {
    for (std::size_t given = 0; given <= workers + 1; ++given) {
      SCOPED_TRACE(testing::Message() << workers << " workers, " << given << " threads given");
      std::size_t started = 0;
      const ThreadStarter start = [&](std::function<void()> body) {
        if (started == given) {
          throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
        }
        ++started;
        return std::jthread(std::move(body));
      };
      std::vector<int> written;
      RunOrdered<Numbers>(
          workers, 4,
          [](UnitFeed<Numbers>& feed) {
            for (int u = 0; u < 200; ++u) {
              for (int i = 0; i < 10; ++i) feed.Current().values.push_back(u * 10 + i);
              if (!feed.HandOn()) return;
            }
          },
          [](Numbers& unit) {
            for (int& value : unit.values) value *= value;
          },
          [&](Numbers& unit) {
            written.insert(written.end(), unit.values.begin(), unit.values.end());
          },
          start);
      EXPECT_EQ(written, Squares(2000));
    }
  }
}

// --- The output pass ----------------------------------------------------------------------------

std::string Game(int number, std::string_view moves) {
  return "[Event \"Turnier " + std::to_string(number) + "\"]\n[White \"Weiß " +
         std::to_string(number) + "\"]\n[Black \"Schwarz\"]\n[Result \"1-0\"]\n\n" +
         std::string(moves) + "\n\n";
}

/// Games of every kind the pipeline must keep in order: stored ones, ones without White (stored
/// with "Kein"), ones the conversion refuses (no move pair) in runs longer than a batch, a game
/// longer than a batch, and a "{" never closed, whose rest is read again.
std::string MixedGames() {
  std::string pgn;
  int number = 0;
  for (int i = 0; i < 300; ++i) {
    pgn += Game(++number, "1. e4 e5 2. Nf3 {gut} Nc6 3. Bb5 (3. Bc4) a6 1-0");
  }
  for (int i = 0; i < 100; ++i) pgn += "[Event \"ohne Weiß\"]\n[Black \"B\"]\n\n1. d4 d5 0-1\n\n";
  for (int i = 0; i < 600; ++i) pgn += Game(++number, "1-0");
  std::string giant;
  for (int move = 1; move <= 20000; ++move) giant += std::to_string(move) + ". Nf3 Nf6 ";
  pgn += Game(++number, giant + "1/2-1/2");
  for (int i = 0; i < 500; ++i) pgn += Game(++number, "1. d4 Nf6 2. c4 e6 3. Nc3 Bb4 0-1");
  pgn += Game(++number, "1. e4 {offen 2. d4");
  for (int i = 0; i < 50; ++i) pgn += Game(++number, "1. c4 c5 1/2-1/2");
  return pgn;
}

std::string Convert(std::string_view pgn, std::uint32_t code_page, std::size_t threads,
                    std::size_t batch_units = kBatchUnits) {
  fakes::MemorySource source(pgn);
  reader::AnsiDecoding ansi;
  ansi.utf8 = true;
  fakes::StringSink out;
  ConvertGames(source, ansi, out, code_page, threads, writer::OutputForm::kAsciiBraille,
               batch_units);
  return out.text;
}

/// Texts whose reading carries over from game to game: comments, groups and headers that run over
/// lines beginning with "[", a "(" never closed, stray closers and blank lines between games.
std::string StateAcrossGames() {
  std::string pgn;
  int number = 0;
  // A comment and a group over several lines, with lines in them that begin with "[".
  pgn += Game(++number, "1. e4 {lang\n\n[Event \"im Kommentar\"]\n\n1. d4 d5} e5 1-0");
  pgn += Game(++number, "1. e4 (1. d4\n\n[Event \"in der Variante\"]\n\n1... d5) e5 1-0");
  // A header whose first tag line is longer than a cut looks back, then more tags.
  pgn +=
      "[Event \"" + std::string(6000, 'x') + "\"]\n[White \"W\"]\n[Black \"B\"]\n\n1. c4 1-0\n\n";
  // Tags that keep nothing, then a game: the header stays empty.
  pgn += "[Annotator \"A\"]\n\n" + Game(++number, "1. Nf3 d5 1-0");
  // Blank lines and lines of spaces between games, and CR LF.
  pgn += "\n  \n\t\n" + Game(++number, "1. g3 g6 0-1") + "\r\n \r\n";
  // A "}" that closes nothing, and tag values with brackets that open or close nothing.
  pgn += Game(++number, "1. e4 } e5 1-0");
  pgn += "[Site \"corr (FS\"]\n[Round \"{x\"]\n" + Game(++number, "1. e4 {a} e5 (1... c5) 1-0");
  pgn += "[Site \"x)\"]\n[Round \"y}\"]\n" + Game(++number, "1. d4 {a} d5 (1... c5) 1-0");
  for (int i = 0; i < 5; ++i) pgn += Game(++number, "1. d4 {bleibt} d5 1/2-1/2");
  // A "(" that never closes: the text behind it is read again and kept.
  pgn += Game(++number, "1. e4 (1. d4 d5");
  for (int i = 0; i < 5; ++i) pgn += Game(++number, "1. c4 (1. e4) c5 1-0");
  return pgn;
}

TEST(ConvertGamesTest, TheSameBytesWhateverTheThreads) {
  const std::string pgn = MixedGames();
  for (const std::uint32_t code_page : {platform::kCodePageUtf8, std::uint32_t{1252}}) {
    const std::string one = Convert(pgn, code_page, 1);
    // Stored: 300 + 100 + 1 + 500 games, the one with the open "{" (which keeps the text behind
    // it) and the 50 behind it.
    std::size_t games = 0;
    for (std::size_t at = 0; (at = one.find("\r\n\r\n", at)) != std::string::npos; at += 4) {
      ++games;
    }
    EXPECT_EQ(games + 1, 952u);
    EXPECT_EQ(one.starts_with("\xEF\xBB\xBF"), code_page == platform::kCodePageUtf8);
    for (const std::size_t threads : {2, 3, 8}) {
      SCOPED_TRACE(testing::Message() << "code page " << code_page << ", " << threads);
      EXPECT_TRUE(Convert(pgn, code_page, threads) == one);
    }
  }
}

// Batches of a few units hand every game on by itself; the games come out as one batch of the
// whole text gives them, whatever the threads.
TEST(ConvertGamesTest, TheSameBytesWhateverTheBatches) {
  const struct {
    std::string pgn;
    std::vector<std::size_t> batch_units;
  } texts[] = {{StateAcrossGames(), {1, 2, 7, 64}}, {MixedGames(), {64, 4096}}};
  for (const auto& [pgn, batch_sizes] : texts) {
    const std::string one = Convert(pgn, platform::kCodePageUtf8, 1, std::size_t{1} << 40);
    ASSERT_GT(one.size(), 3u);
    for (const std::size_t batch_units : batch_sizes) {
      for (const std::size_t threads : {1, 2, 3}) {
        SCOPED_TRACE(testing::Message() << batch_units << " units, " << threads << " threads");
        EXPECT_TRUE(Convert(pgn, platform::kCodePageUtf8, threads, batch_units) == one);
      }
    }
  }
}

TEST(ThreadCountTest, TakesAWholeNumberFromTheEnvironment) {
  const std::size_t hardware = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 64);
  const struct {
    const char* setting;
    std::size_t threads;
  } cases[] = {{"1", 1},         {"3", 3},         {"64", 64},         {"65", 64},
               {"100000", 64},   {"0", hardware},  {"", hardware},     {"-2", hardware},
               {"2x", hardware}, {" 2", hardware}, {nullptr, hardware}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.setting == nullptr ? "(not set)" : c.setting);
    if (c.setting == nullptr) {
      unsetenv("PGN2DOTS_THREADS");
    } else {
      setenv("PGN2DOTS_THREADS", c.setting, 1);
    }
    EXPECT_EQ(ThreadCount(), c.threads);
  }
  unsetenv("PGN2DOTS_THREADS");
}

}  // namespace
}  // namespace pgn2dots::pipeline
