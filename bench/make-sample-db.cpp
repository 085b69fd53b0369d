// Writes a database of realistic exercise entries for benchmarks and trials:
//   make-sample-db OUT.sqlite N [--key-gap=G]
// N entries spread over the ten years 2016 to 2025 (so a year prefix such as "2021" finds about a
// tenth of them), every measurement type, activity and intensity of the program's lists, in the
// template database's schema. The file is built under a temporary name and renamed into place, so a
// failed run leaves nothing behind; an existing OUT is never overwritten. With --key-gap the entries'
// keys lie G apart (1, 1 + G, 1 + 2G, ...), as in a log thinned by mass deletions or keyed by time
// stamps; without it they follow each other.
#include <sqlite3.h>

#include <sys/stat.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "SampleSchema.h"  // kSchema: the template's schema, resources/schema.sql

namespace {

// One measurement type with the inclusive range its amounts are drawn from;
// uniform_int_distribution includes both ends, so Holes Played yields 9 to 18.
struct Measure {
  const char* name;
  int low, high;
};

const std::vector<Measure> kMeasures = {
    {"Calories Burned", 50, 1200},
    {"Distance Feet", 100, 20000},
    {"Distance Kilometers", 1, 42},
    {"Distance Meters", 100, 20000},
    {"Distance Miles", 1, 26},
    {"Duration Hours", 1, 5},
    {"Duration Minutes", 5, 180},
    {"Duration Seconds", 30, 3600},
    {"Flights of Stairs", 1, 60},
    {"Holes Played", 9, 18},
    {"Laps", 1, 80},
    {"Power Output (Watts)", 80, 400},
    {"Repetitions", 5, 200},
    {"Rounds", 1, 15},
    {"Sets", 1, 10},
    {"Stair Steps", 50, 3000},
    {"Steps", 500, 25000},
    {"Stroke Count", 10, 2000},
};

const std::vector<const char*> kActivities = {"Aerobics",
                                              "Badminton",
                                              "Basketball",
                                              "Biking",
                                              "Boxing",
                                              "Calisthenics",
                                              "Canoeing",
                                              "Climbing",
                                              "CrossFit",
                                              "Dancing",
                                              "Fencing",
                                              "Football (Soccer)",
                                              "Frisbee",
                                              "Frisby Golf",
                                              "Golf",
                                              "Gymnastics",
                                              "Hiking",
                                              "Ice Skating",
                                              "Jogging",
                                              "Jump Rope",
                                              "Kayaking",
                                              "Martial Arts",
                                              "Pilates",
                                              "Racquetball",
                                              "Rock Climbing",
                                              "Roller Skating",
                                              "Rowing",
                                              "Running",
                                              "Skateboarding",
                                              "Skiing",
                                              "Snowboarding",
                                              "Softball",
                                              "Squash",
                                              "Stair Climbing",
                                              "Strength Training",
                                              "Surfing",
                                              "Swimming",
                                              "Table Tennis",
                                              "Tennis",
                                              "Track and Field",
                                              "Volleyball",
                                              "Walking",
                                              "Weightlifting",
                                              "Wrestling",
                                              "Yoga",
                                              "Zumba"};

const std::vector<const char*> kIntensities = {"Low", "Moderate", "High", "Very High"};

// Three of the fifteen texts are empty, so about one entry in five (3/15) gets an empty comment.
const std::vector<const char*> kComments = {"",
                                            "",
                                            "",
                                            "Felt good",
                                            "Tired legs",
                                            "New personal best",
                                            "With friends",
                                            "Rainy day, indoors",
                                            "Morning session",
                                            "Evening session",
                                            "Knee a bit sore",
                                            "Easy recovery day",
                                            "Hard intervals",
                                            "Tried a new route",
                                            "Coach's plan, week 3"};

// Treats SQLITE_OK, SQLITE_DONE and SQLITE_ROW as success, so one helper serves exec, prepare,
// step and close. With a null db the message comes from the result code alone, as needed once the
// handle is closed.
bool Check(int rc, sqlite3* db, const char* what) {
  if (rc == SQLITE_OK || rc == SQLITE_DONE || rc == SQLITE_ROW) return true;
  std::fprintf(stderr, "make-sample-db: %s: %s\n", what, db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
  return false;
}

// Builds the whole database at path in one transaction with one prepared insert; each step runs
// only while ok holds.
bool Build(const std::string& path, long long count, long long keyGap) {
  sqlite3* db = nullptr;
  // sqlite3_open_v2 can hand back a handle even when it fails, so it is closed before returning;
  // closing a null handle does nothing.
  if (!Check(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr), db, "open")) {
    sqlite3_close(db);
    return false;
  }
  bool ok = Check(sqlite3_exec(db, kSchema, nullptr, nullptr, nullptr), db, "schema") &&
            Check(sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr), db, "begin");
  sqlite3_stmt* insert = nullptr;
  // Chained on ok so nothing is prepared after a failed schema or BEGIN; insert then stays null,
  // which sqlite3_finalize accepts.
  ok = ok && Check(sqlite3_prepare_v2(db,
                                      "INSERT INTO Tracking (DateTime, Amount, MeasureType, Activity, Intensity, "
                                      "Comment, ID) VALUES (?, ?, ?, ?, ?, ?, ?)",
                                      -1, &insert, nullptr),
                   db, "prepare");

  // Entries in date order from 2016-01-01 to the end of 2025, evenly spread with some jitter.
  std::mt19937_64 rng(20250301);
  // timegm reads the fields as UTC, so the range does not depend on the local zone; only the year
  // changes between the two calls.
  struct tm start {};
  start.tm_year = 2016 - 1900;
  start.tm_mon = 0;
  start.tm_mday = 1;
  const time_t from = timegm(&start);
  start.tm_year = 2026 - 1900;
  const time_t to = timegm(&start);
  // Seconds per entry: the ten years hold 3653 days, 315,619,200 seconds, so N = 1000 gives a step
  // of about 315,619 seconds, roughly 3.65 days. N = 0 gives 0 and the loop never runs.
  const double step = count > 0 ? double(to - from) / double(count) : 0;

  char when[32];
  for (long long i = 0; ok && i < count; ++i) {
    // Jitter stays below 0.9 of a step, so entry i falls in [i*step, (i + 0.9)*step) and never
    // reaches the next entry's slot or 2026.
    const double jitter = std::uniform_real_distribution<double>(0, step * 0.9)(rng);
    const time_t t = from + time_t(double(i) * step + jitter);
    struct tm parts {};
    gmtime_r(&t, &parts);
    // Only the hour is remapped, keeping date, minutes and seconds: hours 0 to 15 become 6 to 21
    // and 16 to 23 become 6 to 13, so 18:40 turns into 8:40.
    parts.tm_hour = 6 + parts.tm_hour % 16;  // people exercise between 6:00 and 21:59
    std::strftime(when, sizeof when, "%Y-%m-%d %H:%M:%S", &parts);
    const Measure& m = kMeasures[rng() % kMeasures.size()];
    const int amount = std::uniform_int_distribution<int>(m.low, m.high)(rng);
    const char* activity = kActivities[rng() % kActivities.size()];
    const char* intensity = kIntensities[rng() % kIntensities.size()];
    const char* comment = kComments[rng() % kComments.size()];

    // when is rewritten each round, so SQLite must copy it (SQLITE_TRANSIENT); the other texts are
    // string literals that outlive the statement and are used in place.
    sqlite3_bind_text(insert, 1, when, -1, SQLITE_TRANSIENT);
    sqlite3_bind_int(insert, 2, amount);
    sqlite3_bind_text(insert, 3, m.name, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 4, activity, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 5, intensity, -1, SQLITE_STATIC);
    sqlite3_bind_text(insert, 6, comment, -1, SQLITE_STATIC);
    // Keys run 1, 1 + G, 1 + 2G: with G = 3 and three entries, 1, 4 and 7. main has already
    // checked that the last key fits in a long long.
    sqlite3_bind_int64(insert, 7, 1 + i * keyGap);
    ok = Check(sqlite3_step(insert), db, "insert");
    sqlite3_reset(insert);
  }
  // Finalized before closing, since sqlite3_close refuses with SQLITE_BUSY while a prepared
  // statement is still open.
  sqlite3_finalize(insert);
  // COMMIT runs only after every insert succeeded; otherwise the open transaction ends with the
  // close, and main deletes the file.
  ok = ok && Check(sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr), db, "commit");
  // Close comes first in the expression so it runs even after a failure; its own failure also
  // makes the build fail.
  ok = Check(sqlite3_close(db), nullptr, "close") && ok;
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  long long keyGap = 1;
  // The option is recognised only as the third argument; dropping argc afterwards lets the usage
  // check below treat both forms alike.
  if (argc == 4 && std::strncmp(argv[3], "--key-gap=", 10) == 0) {
    char* end = nullptr;
    errno = 0;
    keyGap = std::strtoll(argv[3] + 10, &end, 10);
    // strtoll sets errno on overflow; the end checks reject an empty number and trailing text such
    // as "5x".
    if (errno != 0 || end == argv[3] + 10 || *end != '\0' || keyGap < 1 || keyGap > 1000000000) {
      std::fprintf(stderr, "make-sample-db: the key gap must be a whole number from 1 to 1000000000 (got \"%s\")\n",
                   argv[3] + 10);
      return 2;
    }
    --argc;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: make-sample-db OUT.sqlite N [--key-gap=G]\n");
    return 2;
  }
  const std::string out = argv[1];
  char* end = nullptr;
  errno = 0;
  const long long count = std::strtoll(argv[2], &end, 10);
  if (errno != 0 || end == argv[2] || *end != '\0' || count < 0) {
    std::fprintf(stderr, "make-sample-db: N must be a whole number of entries, 0 or more (got \"%s\")\n", argv[2]);
    return 2;
  }
  // The last key is 1 + (N - 1) * G and must not pass the largest long long; with G = 1000000000
  // that allows N up to 9,223,372,037. N of 0 or 1 needs no check.
  if (count > 1 && keyGap > (std::numeric_limits<long long>::max() - 1) / (count - 1)) {
    std::fprintf(stderr, "make-sample-db: %lld entries %lld apart pass the largest key\n", count, keyGap);
    return 2;
  }
  struct stat st {};
  if (stat(out.c_str(), &st) == 0) {
    std::fprintf(stderr, "make-sample-db: %s exists already; it is left as it is\n", out.c_str());
    return 1;
  }
  const std::string tmp = out + ".part";
  // Leftovers of an earlier run under the temporary name, and the rollback journal SQLite keeps
  // beside it, are deleted first so the build starts from an empty file.
  std::remove(tmp.c_str());
  std::remove((tmp + "-journal").c_str());
  if (!Build(tmp, count, keyGap)) {
    std::remove(tmp.c_str());
    std::remove((tmp + "-journal").c_str());
    return 1;
  }
  // Only a finished database is moved to OUT; if the rename fails, the finished temporary file is
  // deleted too.
  if (std::rename(tmp.c_str(), out.c_str()) != 0) {
    std::fprintf(stderr, "make-sample-db: cannot rename %s to %s: %s\n", tmp.c_str(), out.c_str(),
                 std::strerror(errno));
    std::remove(tmp.c_str());
    return 1;
  }
  std::printf("%s: %lld entries\n", out.c_str(), count);
  return 0;
}
