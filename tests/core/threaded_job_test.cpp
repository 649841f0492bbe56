/*
 * Runs money operations as one-shot jobs on a worker thread and checks what they do to a set of
 * money tables. The fixture owns the tables and the log, Context() gives a job access to both,
 * Init names the operation with its parameters, and WaitFor blocks until it has ended. The tables
 * are read only once a job is done, because the worker writes to them until then. The boolean
 * answer is true only for an affordable price; a failure is told apart by Failed() and a line in
 * the log.
 */
#include "core/threaded_job.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

namespace game {
namespace {

class ThreadedJobTest : public ::testing::Test {
 protected:
  // A new game starts with 20.000 K as both balance and total and with no income, and the amounts
  // expected in the tests build on that.
  ThreadedJobTest() : tables(MoneyTables::NewGame()) {}

  MoneyJobContext Context() { return MoneyJobContext::For(tables, log); }

  // Runs one job the way the game manager does: a fresh job, Init, wait.
  bool Run(std::string_view action, JobParameters parameters, bool* failed = nullptr) {
    ThreadedJob job(Context());
    job.Init(action, std::move(parameters));
    const bool result = job.WaitFor();
    EXPECT_TRUE(job.IsDone());
    // Failed() is asked after WaitFor, when the operation has ended. Callers that pass no pointer
    // skip it.
    if (failed) *failed = job.Failed();
    return result;
  }

  // With K as the top letter, the three decimals show single units: taking 200 from 20.000 K reads
  // 19.800 K.
  std::string Balance() const { return MoneyText(tables.money_letters, tables.final_letters); }
  std::string Total() const { return MoneyText(tables.money_letters_total, tables.final_letters); }
  std::string Income() const {
    return MoneyPerSecText(tables.money_persec_letters, tables.final_letters);
  }

  // Jobs change these members directly, not a copy, so a job has to end before the fixture goes
  // away.
  MoneyTables tables;
  engine::Logger log;
};

// The steps share one set of tables, so each expectation includes the earlier ones: 20 K + 1.2 K =
// 21.2 K, then 21.2 K - 2.5 K = 18.7 K. failed starts as true to prove that Run really overwrites
// it.
TEST_F(ThreadedJobTest, EachKindWorksOnItsTable) {
  bool failed = true;
  EXPECT_FALSE(Run(job_kind::kAddMoney, JobParameters::WithAddTable({{"K", 1.2f}}), &failed));
  EXPECT_FALSE(failed);
  EXPECT_EQ(Balance(), "21.200 K");
  EXPECT_EQ(Total(), "21.200 K");

  EXPECT_FALSE(Run(job_kind::kRemoveMoney, JobParameters::WithPrice("K", 2.5f), &failed));
  EXPECT_FALSE(failed);
  EXPECT_EQ(Balance(), "18.700 K");
  EXPECT_EQ(Total(), "21.200 K");  // only adding changes the total

  EXPECT_FALSE(Run(job_kind::kAddMoneyPerSec, JobParameters::WithAddTable({{"K", 1.25f}}), &failed));
  EXPECT_FALSE(failed);
  EXPECT_EQ(Income(), "1.250 K /sec");
  EXPECT_EQ(Balance(), "18.700 K");

  // Taking 900 from 1.250 K has to borrow from the K group. It leaves 350, shown without a letter.
  EXPECT_FALSE(Run(job_kind::kRemoveMoneyPerSec, JobParameters::WithRevenue("", 900.0f), &failed));
  EXPECT_FALSE(failed);
  EXPECT_EQ(Income(), "350 /sec");
  EXPECT_EQ(Balance(), "18.700 K");
}

// Prices are compared across letters, not by their bare number: 300 without a letter is less than
// 20 K, while 0.021 M is 21 K and too much. A price equal to the balance, such as 20 K or 0.02 M,
// is affordable.
TEST_F(ThreadedJobTest, CheckPriceAnswersThroughWaitFor) {
  const struct {
    const char* letter;
    float price;
    bool affordable;
  } cases[] = {
      {"K", 20.0f, true}, {"K", 20.001f, false}, {"", 300.0f, true}, {"M", 0.02f, true},
      {"M", 0.021f, false},
  };
  for (const auto& c : cases) {
    bool failed = true;
    EXPECT_EQ(Run(job_kind::kCheckPrice, JobParameters::WithPrice(c.letter, c.price), &failed),
              c.affordable)
        << c.price << " " << c.letter;
    // A price that is too high is a valid answer of false, not a failure.
    EXPECT_FALSE(failed);
  }
  // Checking a price takes nothing off the balance.
  EXPECT_EQ(Balance(), "20.000 K");
}

TEST_F(ThreadedJobTest, ACallerMayPollIsDoneAndReadTheResult) {
  ThreadedJob job(Context());
  job.Init(job_kind::kCheckPrice, JobParameters::WithPrice("K", 19.5f));
  // This loop has no time limit, so a job that never reports itself done would hang the test here.
  // Once IsDone is true, Result() can be read without calling WaitFor.
  while (!job.IsDone()) {
  }
  EXPECT_TRUE(job.Result());
}

// Kinds are matched exactly, so a different case or a trailing space makes a kind unknown. Such a
// job counts as failed but still completes, so a caller that waits for it is not stuck.
TEST_F(ThreadedJobTest, UnknownKindLogsDefaultAndIsDoneAtOnce) {
  for (const char* kind : {"addmoney", "AddMoney ", "Bonus", ""}) {
    const MoneyTables before = tables;
    ThreadedJob job(Context());
    job.Init(kind, JobParameters::WithAddTable({{"K", 1.0f}}));
    EXPECT_TRUE(job.IsDone()) << kind;  // before any wait
    EXPECT_FALSE(job.WaitFor());
    EXPECT_TRUE(job.Failed());
    EXPECT_EQ(tables.money_letters, before.money_letters);
  }
  // The log lives as long as the fixture, so it holds one line for each of the four kinds and
  // nothing extra from WaitFor or the destructor.
  ASSERT_EQ(log.Lines().size(), 4u);
  for (const auto& line : log.Lines()) EXPECT_EQ(line, "default");
}

// A failing operation must change nothing, not even in part: the first row has a valid "K" entry
// next to the unknown "XYZ", and the K must not be added. A parameter of the wrong type, such as a
// number under the letter key, is reported as missing.
TEST_F(ThreadedJobTest, FailingOperationsCompleteAndLeaveTheTables) {
  const struct {
    std::string_view kind;
    JobParameters parameters;
    const char* logged;
  } cases[] = {
      {job_kind::kAddMoney, JobParameters::WithAddTable({{"K", 1.0f}, {"XYZ", 1.0f}}),
       "AddMoney failed: letter is not in the letter sequence"},
      {job_kind::kAddMoneyPerSec, JobParameters::WithAddTable({{"", -5.0f}}),
       "AddMoneyPerSec failed: amount is not a valid money amount"},
      {job_kind::kRemoveMoney, JobParameters::WithPrice("XYZ", 1.0f),
       "RemoveMoney failed: letter is not in the letter sequence"},
      {job_kind::kRemoveMoney, JobParameters::WithPrice("M", 1.0f),
       "RemoveMoney failed: amount is larger than the balance: 1 \"M\""},
      {job_kind::kRemoveMoneyPerSec, JobParameters::WithRevenue("", 1.0f),
       "RemoveMoneyPerSec failed: amount is larger than the balance"},
      {job_kind::kRemoveMoney, JobParameters().Set(job_key::kLetter, std::string("K")),
       "RemoveMoney failed: missing parameter \"price\""},
      {job_kind::kRemoveMoneyPerSec, JobParameters::WithPrice("", 1.0f),  // wants "revenue"
       "RemoveMoneyPerSec failed: missing parameter \"revenue\""},
      {job_kind::kCheckPrice, JobParameters().Set(job_key::kLetter, 5.0f).Set(job_key::kPrice, 1.0f),
       "CheckPrice failed: missing parameter \"letter\""},
      {job_kind::kCheckPrice, JobParameters::WithPrice("K", -1.0f),
       "CheckPrice failed: amount is not a valid money amount"},
      {job_kind::kAddMoney, JobParameters(), "AddMoney failed: missing parameter \"money_letters_temp\""},
  };
  for (const auto& c : cases) {
    const MoneyTables before = tables;
    // Starts as the opposite of what is expected, so the check below also proves that Run set it.
    bool failed = false;
    EXPECT_FALSE(Run(c.kind, c.parameters, &failed)) << c.logged;
    EXPECT_TRUE(failed) << c.logged;
    // The log collects lines from every row, so this check relies on each expected text being
    // different from the others.
    EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
    EXPECT_EQ(tables.money_letters, before.money_letters) << c.logged;
    EXPECT_EQ(tables.money_letters_total, before.money_letters_total) << c.logged;
    EXPECT_EQ(tables.money_persec_letters, before.money_persec_letters) << c.logged;
  }
  EXPECT_EQ(Balance(), "20.000 K");
}

// An empty table is valid input and adds nothing, whereas leaving the table out altogether is a
// failure.
TEST_F(ThreadedJobTest, EmptyAddTableCompletesWithoutChange) {
  bool failed = true;
  EXPECT_FALSE(Run(job_kind::kAddMoney, JobParameters::WithAddTable({}), &failed));
  EXPECT_FALSE(failed);
  EXPECT_EQ(Balance(), "20.000 K");
  EXPECT_EQ(Total(), "20.000 K");
}

TEST_F(ThreadedJobTest, JobsInARowNeverOverlap) {
  for (int i = 0; i < 300; ++i) {
    ThreadedJob job(Context());
    job.Init(job_kind::kAddMoney, JobParameters::WithAddTable({{"", 1.0f}}));
    job.WaitFor();
    // ActiveWorkers() is asked on the class, not on one job, so it also notices work left over
    // from an earlier round.
    ASSERT_EQ(ThreadedJob::ActiveWorkers(), 0) << "job " << i << " still running after WaitFor";
    // The main thread may read the tables now: no worker is writing them.
    ASSERT_EQ(tables.money_letters.digit(0), (i + 1) % 1000);
  }
  EXPECT_EQ(Balance(), "20.300 K");
  EXPECT_EQ(Total(), "20.300 K");
}

// Covers a job that is dropped without a wait, one that is never started and one that is started
// twice. The dropped job still carries out its operation before its destructor returns, hence 20 K
// + 5 K = 25 K.
TEST_F(ThreadedJobTest, AJobNeverOutlivesItself) {
  {
    ThreadedJob job(Context());
    job.Init(job_kind::kAddMoney, JobParameters::WithAddTable({{"K", 5.0f}}));
    // Dropped without a wait: the destructor joins the worker.
  }
  EXPECT_EQ(ThreadedJob::ActiveWorkers(), 0);
  EXPECT_EQ(Balance(), "25.000 K");

  ThreadedJob never_started(Context());
  EXPECT_FALSE(never_started.WaitFor());  // returns instead of spinning

  ThreadedJob twice(Context());
  twice.Init(job_kind::kAddMoney, JobParameters::WithAddTable({{"K", 1.0f}}));
  twice.WaitFor();
  // The second Init is refused and logged, so only the first 1 K arrives: 25 K becomes 26 K, not
  // 27 K. WaitFor still returns afterwards.
  twice.Init(job_kind::kAddMoney, JobParameters::WithAddTable({{"K", 1.0f}}));
  twice.WaitFor();
  EXPECT_EQ(Balance(), "26.000 K");
  EXPECT_TRUE(log.Contains("job AddMoney ignored: this job was already started"));
}

TEST_F(ThreadedJobTest, CallersOnTwoThreadsShareTheWorkerAndEachGetsItsOwnJobsDone) {
  // Two processes' tables, each with a caller of its own: the jobs queue up on the one worker.
  MoneyTables other = MoneyTables::NewGame();
  // Each caller has its own tables and log, so the worker is all that the two threads share.
  engine::Logger other_log;
  std::thread second([&] {
    for (int i = 0; i < 200; ++i) {
      ThreadedJob job(MoneyJobContext::For(other, other_log));
      job.Init(job_kind::kAddMoney, JobParameters::WithAddTable({{"K", 2.0f}}));
      job.WaitFor();
    }
  });
  for (int i = 0; i < 200; ++i) {
    ThreadedJob job(Context());
    job.Init(job_kind::kRemoveMoney, JobParameters::WithPrice("", 1.0f));
    job.WaitFor();
    ASSERT_FALSE(job.Failed()) << i;
  }
  // Joining comes before the final checks, because until then the second thread still starts jobs
  // that change other. The main thread took 200 times 1 from 20 K, leaving 19.800 K, and the
  // second added 200 times 2 K, giving 420 K.
  second.join();
  EXPECT_EQ(Balance(), "19.800 K");
  EXPECT_EQ(MoneyText(other.money_letters, other.final_letters), "420.000 K");
  EXPECT_EQ(ThreadedJob::ActiveWorkers(), 0);
}

}  // namespace
}  // namespace game
